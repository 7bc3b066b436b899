#include "net/CurlWorker.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "net/HttpErrors.h"
#include "net/HttpOperation.h"
#include "net/Reachability.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// libcurl and the thirty-odd libraries under it (TLS, Kerberos, LDAP, SSH...) are loaded when the
// first transfer starts, not when the program starts: the app draws its first screen without them.
// Calls go through curlLibrary(), with libcurl's names less their "curl_".
struct CurlLibrary {
  bool loaded = false;
  std::string failure;
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_reset) easy_reset = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_mime_init) mime_init = nullptr;
  decltype(&::curl_mime_free) mime_free = nullptr;
  decltype(&::curl_mime_addpart) mime_addpart = nullptr;
  decltype(&::curl_mime_name) mime_name = nullptr;
  decltype(&::curl_mime_data) mime_data = nullptr;
  decltype(&::curl_mime_filedata) mime_filedata = nullptr;
  decltype(&::curl_mime_filename) mime_filename = nullptr;
  decltype(&::curl_mime_type) mime_type = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;

  CurlLibrary() {
    // The interface version the header describes; the handle stays open for the process.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      failure = why ? why : "libcurl.so.4 could not be loaded";
      return;
    }
    bool all = true;
    const auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      if (!fn && all) failure = std::string("libcurl.so.4 has no ") + name;
      all = all && fn;
    };
    bind(global_init, "curl_global_init");
    bind(easy_strerror, "curl_easy_strerror");
    bind(easy_init, "curl_easy_init");
    bind(easy_cleanup, "curl_easy_cleanup");
    bind(easy_reset, "curl_easy_reset");
    bind(easy_setopt, "curl_easy_setopt");
    bind(easy_getinfo, "curl_easy_getinfo");
    bind(slist_append, "curl_slist_append");
    bind(slist_free_all, "curl_slist_free_all");
    bind(mime_init, "curl_mime_init");
    bind(mime_free, "curl_mime_free");
    bind(mime_addpart, "curl_mime_addpart");
    bind(mime_name, "curl_mime_name");
    bind(mime_data, "curl_mime_data");
    bind(mime_filedata, "curl_mime_filedata");
    bind(mime_filename, "curl_mime_filename");
    bind(mime_type, "curl_mime_type");
    bind(multi_init, "curl_multi_init");
    bind(multi_cleanup, "curl_multi_cleanup");
    bind(multi_add_handle, "curl_multi_add_handle");
    bind(multi_remove_handle, "curl_multi_remove_handle");
    bind(multi_perform, "curl_multi_perform");
    bind(multi_info_read, "curl_multi_info_read");
    bind(multi_poll, "curl_multi_poll");
    bind(multi_wakeup, "curl_multi_wakeup");
    loaded = all;
  }
};

const CurlLibrary& curlLibrary() {
  static const CurlLibrary library;
  return library;
}


// Largest error page kept from a failed download (its body never goes into the file).
constexpr std::size_t kMaxErrorBody = 1 << 20;

bool isSuccess(long status) { return status >= 200 && status <= 299; }

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// `s` without the white space (as the C locale counts it) at either end.
std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The bytes a form keeps as they are: the letters, the digits and "-._~".
constexpr std::array<bool, 256> kKeptInForms = [] {
  std::array<bool, 256> kept{};
  for (int c = 0; c < 256; ++c) {
    kept[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_' || c == '~';
  }
  return kept;
}();

// Appends `text` form-encoded as libcurl's escaping does it: every byte but the letters, the digits
// and "-._~" becomes "%XX" (upper-case hex). Done here in one pass into room made beforehand: a form
// body is encoded for every request, and libcurl's own routine grows its result a byte at a time.
void appendEscaped(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::size_t start = out.size();
  out.resize(start + text.size() * 3);
  char* next = out.data() + start;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (kKeptInForms[byte]) {
      *next++ = c;
    } else {
      next[0] = '%';
      next[1] = kHex[byte >> 4];
      next[2] = kHex[byte & 0x0F];
      next += 3;
    }
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::string encodeFields(const HttpOperation::Fields& fields) {
  std::size_t most = 0;
  for (const auto& [name, value] : fields) most += 3 * (name.size() + value.size()) + 2;
  std::string body;
  body.reserve(most);
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    appendEscaped(body, name);
    body += '=';
    appendEscaped(body, value);
  }
  return body;
}

sys::Error errorFor(CURLcode code, const char* detail) {
  using namespace sys::url_error;
  const std::string text = detail && *detail ? detail : curlLibrary().easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return urlError(kTimedOut, "The request timed out.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      // Without any network a failed connection is the machine's fault, not the server's.
      if (Reachability::currentStatus() == NetworkStatus::NotReachable) {
        return urlError(kNotConnectedToInternet, "The Internet connection appears to be offline.");
      }
      return urlError(kCannotConnectToHost, "Could not connect to the server. (" + text + ")");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return urlError(kNetworkConnectionLost, "The network connection was lost. (" + text + ")");
    case CURLE_URL_MALFORMAT:
      return urlError(net::url_error::kBadURL, "The URL is not valid. (" + text + ")");
    case CURLE_UNSUPPORTED_PROTOCOL:
      return urlError(net::url_error::kUnsupportedURL, "The URL is not supported. (" + text + ")");
    case CURLE_WRITE_ERROR:
      return urlError(net::url_error::kCannotWriteToFile, "The downloaded data could not be written. (" + text + ")");
    default:
      return urlError(kBadServerResponse, "The server's answer could not be read. (" + text + ")");
  }
}

// One running transfer: the easy handle and everything it points at.
struct Transfer {
  std::shared_ptr<HttpOperation> op;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_mime* mime = nullptr;
  std::string postBody;  // libcurl reads it in place
  char errorText[CURL_ERROR_SIZE] = {};

  HttpResponse response;
  FILE* file = nullptr;
  std::int64_t resumeOffset = 0;  // bytes on disk before this transfer
  bool createdFile = false;       // the download file did not exist before this transfer
  bool bodyStarted = false;       // the first body bytes decided where the body goes
  bool bodyToFile = false;
  bool writeFailed = false;
  bool inMulti = false;  // added to the multi handle and not yet taken out
  bool done = false;     // libcurl said it finished: nothing runs it any more

  Clock::time_point lastActivity = Clock::now();
  Clock::duration idleLimit{};
  std::int64_t lastDown = -1, lastUp = -1;
  std::int64_t reportedReceived = -1, reportedExpected = -2;
  bool wantsProgress = false;  // read once: the handlers do not change after queuing

  ~Transfer() {
    if (file) std::fclose(file);
    if (mime) curlLibrary().mime_free(mime);
    if (headers) curlLibrary().slist_free_all(headers);
    if (easy) curlLibrary().easy_cleanup(easy);
  }

  void touch() { lastActivity = Clock::now(); }

  void report(std::int64_t received, std::int64_t expected) {
    if (!wantsProgress) return;
    if (received == reportedReceived && expected == reportedExpected) return;
    reportedReceived = received;
    reportedExpected = expected;
    CurlWorker::publishProgress(op, received, expected);
  }

  void reportFromCurl() {
    if (!wantsProgress) return;
    curl_off_t now = 0, total = -1;
    curlLibrary().easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
    curlLibrary().easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    report(resumeOffset + now, total >= 0 ? resumeOffset + total : -1);
  }

  // Called when the first body bytes (or the end) arrive: the final status is known by then.
  void startBody() {
    if (bodyStarted) return;
    bodyStarted = true;
    long status = 0;
    curlLibrary().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    bodyToFile = file && isSuccess(status);
    if (bodyToFile && resumeOffset > 0 && status != 206) {
      // The server sent the whole file, not the rest of it: start the file again.
      std::fflush(file);
      if (ftruncate(fileno(file), 0) != 0) writeFailed = true;
      resumeOffset = 0;
    }
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->touch();
    t->startBody();
    if (t->bodyToFile) {
      if (t->writeFailed || std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;  // libcurl stops with a write error
      }
    } else if (!t->file || t->response.body.size() < kMaxErrorBody) {
      t->response.body.append(data, n);
    }
    return n;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->touch();
    const std::string_view line(data, n);
    if (line.substr(0, 5) == "HTTP/") {
      t->response.headers.clear();  // a new answer (after a redirect or an interim one)
      return n;
    }
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      auto& headers = t->response.headers;
      // Room for a usual answer's lines at once, under the size from which the allocator first tidies
      // its small free blocks.
      if (headers.empty()) headers.reserve(8);
      headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return n;
  }

  static int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
      t->lastDown = dlnow;
      t->lastUp = ulnow;
      t->touch();
    }
    if (dlnow > 0 || dltotal > 0) t->report(t->resumeOffset + dlnow, dltotal > 0 ? t->resumeOffset + dltotal : -1);
    return 0;
  }
};

// How long the worker keeps looking for new work after its last transfer ended, before it sleeps.
// A caller that answers one reply with the next request (pages of a list, a chain of posts) asks
// within a few hundred microseconds, after reading, storing or handing on the reply on the main
// loop; a worker already asleep must be woken again, which costs far more than that on a virtual
// machine. It yields meanwhile, so a thread waiting for this processor (the one the reply just
// woke) runs first.
constexpr auto kLingerAfterTransfer = std::chrono::microseconds(200);

// Easy handles kept for the next transfers once theirs ended.
constexpr std::size_t kSpareHandles = 16;

// How the main loop names a transfer in flight.
std::string activityOf(const HttpOperation& op) {
  static constexpr std::string_view kPrefix = "the transfer ";
  std::string name;
  name.reserve(kPrefix.size() + op.method().size() + 1 + op.url().size());
  name.append(kPrefix).append(op.method()).append(1, ' ').append(op.url());
  return name;
}

}  // namespace

struct CurlWorker::State {
  std::mutex mutex;
  std::condition_variable noLibrary;  // wakes the worker when libcurl could not be loaded
  // Vectors, not deques: an empty deque allocates, and the worker makes one at every turn.
  std::vector<std::shared_ptr<HttpOperation>> toStart;
  std::vector<const HttpOperation*> toStop;
  bool quitting = false;
  bool closeIdle = false;
  // Something above changed since the worker last read it; set by wake(), cleared by the worker
  // when it reads the queues.
  std::atomic<bool> pending{false};
  // The worker is in (or about to enter) curl's poll: only then does wake() need libcurl's
  // wake-up, which costs a write here and a poll return and two reads on the worker.
  std::atomic<bool> polling{false};
  // Wake-ups sent into a poll, and polls that ended with work waiting that no wake-up announced
  // (the request then waited out the poll's whole time); under the mutex.
  std::int64_t wakeUps = 0;
  std::int64_t missedWakeUps = 0;
  // Tests' look at the moment the worker goes to sleep; its own lock, as it may call wake().
  std::mutex aboutToSleepMutex;
  std::function<void()> aboutToSleep;

  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
  // Finished easy handles, reset and given the fixed options again, kept for the next transfers (they
  // keep their buffers).
  std::vector<CURL*> spare;
  // Transfers whose outcome has gone to the main loop, their handles not yet taken out of the multi
  // handle: that and the reset wait until the worker would otherwise wait (or needs a handle), so an
  // answer is handed on and the next request sent without waiting for them.
  std::vector<std::unique_ptr<Transfer>> ended;
  std::thread thread;

  // Any thread, after changing what the worker reads. Under the mutex because the worker may swap
  // the multi handle. `pending` and `polling` are sequentially consistent, so either the worker
  // sees `pending` before it polls, or this sees `polling` and wakes it.
  void wake() {
    std::lock_guard lock(mutex);
    pending.store(true, std::memory_order_seq_cst);
    if (multi) {
      if (polling.load(std::memory_order_seq_cst)) {
        curlLibrary().multi_wakeup(multi);
        ++wakeUps;
      }
    } else {
      noLibrary.notify_all();  // still loading libcurl (the queue is read after), or without it
    }
  }

  // Worker: a fresh multi handle drops every cached connection.
  void dropConnections() {
    recycleEnded();
    CURLM* old = multi;
    {
      std::lock_guard lock(mutex);
      multi = curlLibrary().multi_init();
      closeIdle = false;
    }
    curlLibrary().multi_cleanup(old);
  }

  // A transfer's outcome on its way to the main loop, in one block with its hold on the loop: the
  // transfer counts as the loop's activity until the outcome is delivered, or dropped by a reset loop.
  struct Outcome {
    Outcome(std::shared_ptr<HttpOperation> operation, HttpResponse answer, std::optional<sys::Error> failure)
        : op(std::move(operation)), response(std::move(answer)), error(std::move(failure)) {}
    ~Outcome() { sys::MainLoop::shared().endActivity(op->activity_); }
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;

    std::shared_ptr<HttpOperation> op;
    HttpResponse response;
    std::optional<sys::Error> error;
  };

  // Posts the outcome to the main loop. The transfer counts as activity until the posted call has
  // run (or was dropped by a reset loop), so the loop wakes once per transfer, not twice.
  static void conclude(std::shared_ptr<HttpOperation> op, HttpResponse response, std::optional<sys::Error> error) {
    auto outcome = std::make_shared<Outcome>(std::move(op), std::move(response), std::move(error));
    // The call takes the only hold on the outcome: one kept here until the post returns would end
    // the activity from this thread, after the loop had run the call and gone back to sleep, and
    // wake it a second time.
    sys::mainQueue().async([outcome = std::move(outcome)] {
      outcome->op->finish(std::move(outcome->response), std::move(outcome->error));
    });
  }

  // The options every transfer sets alike: given to a handle when it is made, and again when it is
  // reset for the next transfer, which happens once the worker waits rather than on a request's way.
  static void setFixedOptions(CURL* e) {
    curlLibrary().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only web addresses: a URL from a server's answer must not reach local files or other protocols.
    curlLibrary().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curlLibrary().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curlLibrary().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curlLibrary().easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curlLibrary().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curlLibrary().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curlLibrary().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curlLibrary().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
  }

  std::optional<sys::Error> setUp(Transfer& t) {
    const HttpOperation& op = *t.op;
    t.wantsProgress = static_cast<bool>(op.onProgress);
    // A fresh handle rather than one that just ended, which is recycled once the worker waits; only
    // when as many wait for that as are ever kept does this transfer wait for one instead.
    if (spare.empty() && ended.size() >= kSpareHandles) {
      recycle(std::move(ended.back()));
      ended.pop_back();
    }
    if (!spare.empty()) {
      t.easy = spare.back();
      spare.pop_back();
    } else {
      t.easy = curlLibrary().easy_init();
      if (t.easy) setFixedOptions(t.easy);
    }
    if (!t.easy) return urlError(sys::url_error::kBadServerResponse, "The transfer could not be set up.");
    CURL* e = t.easy;
    curlLibrary().easy_setopt(e, CURLOPT_PRIVATE, &t);
    curlLibrary().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curlLibrary().easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curlLibrary().easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curlLibrary().easy_setopt(e, CURLOPT_XFERINFODATA, &t);

    const double timeout = op.timeout() > 0 ? op.timeout() : 60;
    t.idleLimit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    curlLibrary().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));

    const bool isGet = op.method() == "GET" || op.method() == "HEAD";
    if (isGet && !op.fields().empty()) {
      const std::string& base = op.url();
      const std::string url = base + (base.find('?') == std::string::npos ? "?" : "&") + encodeFields(op.fields());
      curlLibrary().easy_setopt(e, CURLOPT_URL, url.c_str());
    } else {
      curlLibrary().easy_setopt(e, CURLOPT_URL, op.url().c_str());  // libcurl keeps its own copy
    }

    bool hasContentType = false, hasRange = false;
    for (const auto& [name, value] : op.headers()) {
      t.headers = curlLibrary().slist_append(t.headers, (name + ": " + value).c_str());
      hasContentType = hasContentType || sameName(name, "Content-Type");
      hasRange = hasRange || sameName(name, "Range");
    }
    // No "Expect: 100-continue" round trip before large bodies.
    t.headers = curlLibrary().slist_append(t.headers, "Expect:");

    if (op.method() == "HEAD") {
      curlLibrary().easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (!op.fileParts().empty()) {
      t.mime = curlLibrary().mime_init(e);
      for (const auto& [name, value] : op.fields()) {
        curl_mimepart* part = curlLibrary().mime_addpart(t.mime);
        curlLibrary().mime_name(part, name.c_str());
        curlLibrary().mime_data(part, value.data(), value.size());
      }
      for (const FilePart& file : op.fileParts()) {
        curl_mimepart* part = curlLibrary().mime_addpart(t.mime);
        curlLibrary().mime_name(part, file.name.c_str());
        if (!file.path.empty()) {
          if (curlLibrary().mime_filedata(part, file.path.c_str()) != CURLE_OK) {
            return urlError(sys::url_error::kBadServerResponse, "The file to send could not be read.");
          }
        } else {
          curlLibrary().mime_data(part, file.data.data(), file.data.size());
        }
        curlLibrary().mime_filename(part, file.fileName.c_str());
        if (!file.contentType.empty()) curlLibrary().mime_type(part, file.contentType.c_str());
      }
      curlLibrary().easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
      if (op.method() != "POST") curlLibrary().easy_setopt(e, CURLOPT_CUSTOMREQUEST, op.method().c_str());
    } else if (op.body() && !isGet) {
      t.postBody = *op.body();
      curlLibrary().easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.data());
      curlLibrary().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
      if (op.method() != "POST") curlLibrary().easy_setopt(e, CURLOPT_CUSTOMREQUEST, op.method().c_str());
    } else if (!isGet) {
      t.postBody = encodeFields(op.fields());
      if (!hasContentType) {
        t.headers = curlLibrary().slist_append(t.headers, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
      }
      curlLibrary().easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.data());
      curlLibrary().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
      if (op.method() != "POST") curlLibrary().easy_setopt(e, CURLOPT_CUSTOMREQUEST, op.method().c_str());
    }

    if (const auto& path = op.downloadFile()) {
      std::error_code existing;
      t.createdFile = !std::filesystem::exists(*path, existing);
      t.file = std::fopen(path->c_str(), "ab");
      if (!t.file) return urlError(net::url_error::kCannotCreateFile, "The download file could not be opened.");
      std::error_code ec;
      const auto size = std::filesystem::file_size(*path, ec);
      t.resumeOffset = ec ? 0 : static_cast<std::int64_t>(size);
      if (t.resumeOffset > 0 && !hasRange) {
        t.headers = curlLibrary().slist_append(t.headers, ("Range: bytes=" + std::to_string(t.resumeOffset) + "-").c_str());
      }
    }
    curlLibrary().easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    return std::nullopt;
  }

  void startOne(std::shared_ptr<HttpOperation> op) {
    if (op->isCancelled()) return conclude(std::move(op), {}, std::nullopt);
    if (Reachability::isOverridden() && Reachability::currentStatus() == NetworkStatus::NotReachable) {
      return conclude(std::move(op), {},
                      urlError(sys::url_error::kNotConnectedToInternet, "The Internet connection appears to be offline."));
    }
    auto t = std::make_unique<Transfer>();
    t->op = std::move(op);
    if (auto failure = setUp(*t)) return conclude(std::move(t->op), {}, std::move(failure));
    t->touch();
    CURL* easy = t->easy;
    t->inMulti = true;
    running.emplace(easy, std::move(t));
    curlLibrary().multi_add_handle(multi, easy);
  }

  // A file already whole on disk: asked for the bytes after its end, a server answers 416 with
  // "Content-Range: bytes */<size>". When that size is the file's, the download is done.
  static void settleDownload(Transfer& t, const std::filesystem::path&, HttpResponse& response) {
    if (response.status != 416 || t.resumeOffset <= 0) return;
    std::string range;
    for (const auto& [name, value] : response.headers) {
      if (sameName(name, "Content-Range")) range = value;
    }
    const std::string prefix = "bytes */";
    if (range.rfind(prefix, 0) != 0) return;
    const std::string total = range.substr(prefix.size());
    if (total.empty() || total != std::to_string(t.resumeOffset)) return;
    response.status = 200;
    response.body.clear();
    t.report(t.resumeOffset, t.resumeOffset);
  }

  // A failed download leaves nothing behind that it made itself and never wrote to; a file that
  // was there before, or holds bytes to resume from, stays.
  static void dropEmptyDownload(const Transfer& t, const std::filesystem::path& path) {
    if (!t.createdFile) return;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 && !ec) std::filesystem::remove(path, ec);
  }

  // Takes the transfer out of the multi handle and posts its outcome.
  void end(CURL* easy, std::optional<sys::Error> error) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    running.erase(it);
    if (!t->done) {
      // Stopped or timed out while running: taken out now, so nothing runs it any more.
      curlLibrary().multi_remove_handle(multi, easy);
      t->inMulti = false;
    }
    if (t->file) {
      std::fflush(t->file);
      std::fclose(t->file);
      t->file = nullptr;
    }
    HttpResponse response = std::move(t->response);
    curlLibrary().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (const auto& path = t->op->downloadFile(); path && !error) settleDownload(*t, *path, response);
    if (const auto& path = t->op->downloadFile(); path && (error || !isSuccess(response.status))) {
      dropEmptyDownload(*t, *path);
    }
    if (!error && !isSuccess(response.status)) error = httpStatusError(response.status);
    if (!error && !t->op->isCancelled() && t->op->onReceivedOnWorker) t->op->onReceivedOnWorker(response);
    conclude(std::move(t->op), std::move(response), std::move(error));
    ended.push_back(std::move(t));
  }

  // Worker: takes an ended transfer's handle out of the multi handle and keeps it for the next
  // transfer, reset, or closes it; the transfer's lists and form go with it.
  void recycle(std::unique_ptr<Transfer> t) {
    if (t->inMulti) curlLibrary().multi_remove_handle(multi, t->easy);
    if (spare.size() < kSpareHandles) {
      curlLibrary().easy_reset(t->easy);
      setFixedOptions(t->easy);
      spare.push_back(t->easy);
      t->easy = nullptr;
    }
  }
  void recycleEnded() {
    for (auto& t : ended) recycle(std::move(t));
    ended.clear();
  }

  void finished(CURL* easy, CURLcode code) {
    auto it = running.find(easy);
    if (it == running.end()) return;
    Transfer& t = *it->second;
    t.done = true;
    std::optional<sys::Error> error;
    if (code == CURLE_OK) {
      t.startBody();  // an empty body still settles a resumed file
      t.reportFromCurl();
    } else if (code == CURLE_WRITE_ERROR && !t.writeFailed) {
      error = errorFor(CURLE_RECV_ERROR, t.errorText);
    } else {
      error = errorFor(code, t.errorText);
    }
    end(easy, std::move(error));
  }

  // Milliseconds until the nearest idle limit runs out; fails the transfers whose limit has.
  long enforceTimeouts() {
    const auto now = Clock::now();
    std::vector<CURL*> expired;
    auto next = Clock::duration::max();
    for (auto& [easy, t] : running) {
      const auto left = t->lastActivity + t->idleLimit - now;
      if (left <= Clock::duration::zero()) {
        expired.push_back(easy);
      } else {
        next = std::min(next, left);
      }
    }
    for (CURL* easy : expired) end(easy, errorFor(CURLE_OPERATION_TIMEDOUT, nullptr));
    if (next == Clock::duration::max()) return 1000;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next).count() + 1;
    return static_cast<long>(std::min<long long>(ms, 1000));
  }

  // Worker: without libcurl every transfer fails at once with the reason.
  void failWithoutLibrary() {
    std::fprintf(stderr, "vavo: no HTTP transfers: %s\n", curlLibrary().failure.c_str());
    const sys::Error error = urlError(sys::url_error::kCannotConnectToHost,
                                      "The network library could not be loaded. (" + curlLibrary().failure + ")");
    std::unique_lock lock(mutex);
    for (;;) {
      noLibrary.wait(lock, [this] { return quitting || !toStart.empty(); });
      if (quitting) return;
      std::vector<std::shared_ptr<HttpOperation>> starting;
      starting.swap(toStart);
      toStop.clear();
      lock.unlock();
      for (auto& op : starting) conclude(std::move(op), HttpResponse{}, error);
      lock.lock();
    }
  }

  // Worker: loads libcurl here, beside whatever the main thread does meanwhile, then serves.
  void serve() {
    if (!curlLibrary().loaded) return failWithoutLibrary();
    curlLibrary().global_init(CURL_GLOBAL_DEFAULT);
    CURLM* fresh = curlLibrary().multi_init();
    {
      std::lock_guard lock(mutex);
      multi = fresh;
    }
    run();
  }

  void run() {
    for (;;) {
      std::vector<std::shared_ptr<HttpOperation>> starting;
      std::vector<const HttpOperation*> stopping;
      bool closing;
      {
        std::lock_guard lock(mutex);
        pending.store(false, std::memory_order_relaxed);
        if (quitting) break;
        starting.swap(toStart);
        stopping.swap(toStop);
        closing = closeIdle;
      }
      if (closing && running.empty() && starting.empty()) dropConnections();
      for (auto& op : starting) startOne(std::move(op));
      for (const HttpOperation* op : stopping) {
        for (auto& [easy, t] : running) {
          // The pointer is only compared; a finished operation's address may be reused.
          if (t->op.get() == op && t->op->isCancelled()) {
            end(easy, std::nullopt);  // silent: the operation is cancelled
            break;
          }
        }
      }
      const bool wasRunning = !running.empty();
      int stillRunning = 0;
      curlLibrary().multi_perform(multi, &stillRunning);
      while (CURLMsg* msg = curlLibrary().multi_info_read(multi, &stillRunning)) {
        if (msg->msg == CURLMSG_DONE) finished(msg->easy_handle, msg->data.result);
      }
      const long waitMs = enforceTimeouts();
      if (wasRunning && running.empty()) lingerForWork();
      polling.store(true, std::memory_order_seq_cst);
      // The count of wake-ups is read before `pending`: a wake() after this read that finds work
      // pending also finds `polling` and counts its wake-up, and one before it set `pending` first,
      // which the check below then sees. A wake-up between the check and the read would be counted
      // in `wokenBefore` and taken for a missed one.
      const std::int64_t wokenBefore = wokenSoFar();
      if (!pending.load(std::memory_order_seq_cst)) {
        recycleEnded();
        tellAboutToSleep();
        curlLibrary().multi_poll(multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
        noteMissedWakeUp(wokenBefore);
      }
      polling.store(false, std::memory_order_relaxed);
    }
  }

  void tellAboutToSleep() {
    std::lock_guard lock(aboutToSleepMutex);
    if (aboutToSleep) aboutToSleep();
  }

  std::int64_t wokenSoFar() {
    std::lock_guard lock(mutex);
    return wakeUps;
  }
  // Worker, still polling as far as wake() can tell: work that came meanwhile came with a wake-up.
  void noteMissedWakeUp(std::int64_t wokenBefore) {
    std::lock_guard lock(mutex);
    if (pending.load(std::memory_order_relaxed) && wakeUps == wokenBefore) ++missedWakeUps;
  }

  // Worker, its last transfer just ended: looks for the next request a little while before sleeping.
  void lingerForWork() const {
    const auto until = Clock::now() + kLingerAfterTransfer;
    while (!pending.load(std::memory_order_acquire) && Clock::now() < until) std::this_thread::yield();
  }
};

void CurlWorker::publishProgress(const std::shared_ptr<HttpOperation>& op, std::int64_t received,
                                 std::int64_t expected) {
  op->progressReceived_.store(received, std::memory_order_relaxed);
  op->progressExpected_.store(expected, std::memory_order_relaxed);
  // The delivery reads the latest figures when it runs, so one pending call is enough.
  if (!op->progressPending_.exchange(true, std::memory_order_acq_rel)) {
    sys::mainQueue().async([op] { op->deliverProgress(); });
  }
}

CurlWorker& CurlWorker::shared() {
  static CurlWorker worker;
  return worker;
}

CurlWorker::CurlWorker() : d_(std::make_unique<State>()) {
  d_->thread = std::thread([this] { d_->serve(); });
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard lock(d_->mutex);
    d_->quitting = true;
  }
  d_->wake();
  if (d_->thread.joinable()) d_->thread.join();
  if (!d_->multi) return;
  for (auto& [easy, t] : d_->running) curlLibrary().multi_remove_handle(d_->multi, easy);
  d_->running.clear();
  d_->recycleEnded();
  for (CURL* easy : d_->spare) curlLibrary().easy_cleanup(easy);
  curlLibrary().multi_cleanup(d_->multi);
}

void CurlWorker::start(std::shared_ptr<HttpOperation> operation) {
  operation->activity_ = activityOf(*operation);
  sys::MainLoop::shared().beginActivity(operation->activity_);
  {
    std::lock_guard lock(d_->mutex);
    d_->toStart.push_back(std::move(operation));
  }
  d_->wake();
}

std::int64_t CurlWorker::missedWakeUps() const {
  std::lock_guard lock(d_->mutex);
  return d_->missedWakeUps;
}

void CurlWorker::setAboutToSleep(std::function<void()> hook) {
  std::lock_guard lock(d_->aboutToSleepMutex);
  d_->aboutToSleep = std::move(hook);
}

void CurlWorker::closeIdleConnections() {
  {
    std::lock_guard lock(d_->mutex);
    d_->closeIdle = true;
  }
  d_->wake();
}

void CurlWorker::stop(const HttpOperation* operation) {
  {
    std::lock_guard lock(d_->mutex);
    d_->toStop.push_back(operation);
  }
  d_->wake();
}

}  // namespace net
