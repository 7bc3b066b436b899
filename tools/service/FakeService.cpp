#include "tools/service/FakeService.h"

#include <httplib.h>
#include <strings.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <variant>

#include "tools/service/Envelope.h"

namespace fake {

namespace fs = std::filesystem;

namespace {

// Compares without regard to ASCII case; it serves both header names and MD5 text, whose hex
// digits may come in either case.
bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Writes compact JSON. The replace handler turns invalid UTF-8 into the replacement character,
// where the default would throw in the middle of an answer.
std::string dump(const sys::Json& json) { return json.dump(-1, ' ', false, sys::Json::error_handler_t::replace); }

// Reads in binary so that downloads keep their exact bytes. An empty file gives an empty string;
// nothing comes back only when the file cannot be opened.
std::optional<std::string> readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The answer to a request the service cannot take: a status and a JSON body saying why.
Reply refusal(int status, const std::string& why) {
  return Reply::json({{"result", 0}, {"msg", why}}, status);
}

// Splits a form-url-encoded body; a pair without "=" is a name with an empty value.
std::vector<std::pair<std::string, std::string>> parseForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t start = 0;
  // The last pair has no "&" after it, so its end becomes the body's size and the next start lies
  // one past it, which ends the loop. For "a=1&b" (size 5) start goes 0, 4, 6.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    if (!pair.empty()) {
      const auto eq = pair.find('=');
      // The pair is split before it is decoded, so an escaped "%3D" or "%26" stays part of the
      // text. Only the first "=" separates; later ones belong to the value.
      const std::string name = pair.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
      fields.emplace_back(httplib::detail::decode_url(name, true), httplib::detail::decode_url(value, true));
    }
    start = end + 1;
  }
  return fields;
}

// "/a/b" inside `root`, or nothing when the path would leave it.
std::optional<fs::path> inside(const fs::path& root, const std::string& path, const std::string& suffix) {
  if (path.empty() || path[0] != '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  // Normalising folds inner "..", leaving any that climb out at the front, so checking the first
  // element is enough: "/a/../b" becomes "b", "/../b" becomes "../b" and is refused. "//b" leaves
  // the absolute "/b", which would replace `root` when joined to it.
  const fs::path relative = fs::path(path.substr(1) + suffix).lexically_normal();
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
  return root / relative;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty, since an empty text is found at every position.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}


// "{{now+26h}}", "{{now-3d}}", "{{now+30m}}": a record's time, `recordsFrom` in the service's local
// time moved by that many minutes, hours or days, as "yyyy-MM-dd HH:mm:ss", so demo deadlines lie
// around the time of the run; "{{now}}" alone is the service's own time, `answeredAt`.
void replaceTimes(std::string& text, std::time_t recordsFrom, std::time_t answeredAt) {
  const std::string open = "{{now";
  // A token that is malformed is left in the text as it stands, and the search moves one character
  // on to look for the next.
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t close = text.find("}}", at);
    if (close == std::string::npos) return;
    const std::string offset = text.substr(at + open.size(), close - at - open.size());
    long long seconds = 0;
    if (!offset.empty()) {
      // The shortest offset is a sign, one digit and a unit, such as "+5h".
      if (offset.size() < 3 || (offset[0] != '+' && offset[0] != '-')) continue;
      const char unit = offset.back();
      const std::string digits = offset.substr(1, offset.size() - 2);
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      const long long amount = std::stoll(digits);
      const long long scale = unit == 'm' ? 60 : unit == 'h' ? 3600 : unit == 'd' ? 86400 : 0;
      if (scale == 0) continue;
      // "-3d" gives an amount of 3 and a scale of 86400, so -259200 seconds.
      seconds = (offset[0] == '-' ? -amount : amount) * scale;
    }
    const std::time_t when = offset.empty() ? answeredAt : recordsFrom + static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The two closing braces lie from `close` on, hence the 2 in the length to replace.
    text.replace(at, close + 2 - at, stamp);
  }
}

// A variant of a demo reply chosen by one parameter: first <path>@<key>=<value>.json, for parameter
// values made only of letters, digits, "-" and "_".
std::optional<fs::path> variantFor(const fs::path& file, const sys::Json& params) {
  // Params that are not an object, such as the null of an envelope without "params", choose no
  // variant.
  if (!params.is_object()) return std::nullopt;
  for (const auto& [key, value] : params.items()) {
    if (!value.is_string() && !value.is_number_integer()) continue;
    const std::string text = value.is_string() ? value.get<std::string>() : std::to_string(value.get<long long>());
    auto plain = [](const std::string& s) {
      // With no "/" or "." allowed, a parameter cannot point the file name at another folder.
      return !s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") ==
                               std::string::npos;
    };
    if (!plain(key) || !plain(text)) continue;
    fs::path variant = file;
    // For "b.json" and the parameter page=2 this names "b@page=2.json" in the same folder.
    variant.replace_filename(file.stem().string() + "@" + key + "=" + text + file.extension().string());
    std::error_code ec;
    // The error_code overload answers false for a path that cannot be examined, where the other
    // overload would throw.
    if (fs::is_regular_file(variant, ec)) return variant;
  }
  // Then <path>@<key>.json: the parameter is present, whatever its value (a later page).
  for (const auto& [key, value] : params.items()) {
    if (key.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") != std::string::npos)
      continue;
    fs::path variant = file;
    variant.replace_filename(file.stem().string() + "@" + key + file.extension().string());
    std::error_code ec;
    if (fs::is_regular_file(variant, ec)) return variant;
  }
  return std::nullopt;
}

// The demo's sign-in ("/00/1") answers with the account's record only for its password: the record
// carries the MD5 text of the password, as the request does. Another password, or none, gets the
// refusal a service gives, with "result" 0 and a "msg" for the parent.
std::optional<Reply> refusedSignIn(const Request& request, const sys::Json& reply) {
  // Nothing means the sign-in may go on. That also covers a record without a usable "password",
  // which any sign-in is then answered with.
  if (request.path != "/00/1" || !reply.is_object()) return std::nullopt;
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return std::nullopt;
  const auto expected = data->find("password");
  if (expected == data->end() || !expected->is_string() || expected->get<std::string>().empty()) return std::nullopt;
  // The key is looked for first because operator[] on a const JSON object requires the key to
  // exist.
  const sys::Json* typed = request.params.is_object() && request.params.contains("password") ? &request.params["password"]
                                                                                              : nullptr;
  if (typed && typed->is_string() && sameName(typed->get<std::string>(), expected->get<std::string>()))
    return std::nullopt;
  return Reply::result(0, "帐号或密码错误");
}

}  // namespace

// --- Request ---

std::string Request::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return {};
}

std::string Request::field(const std::string& name) const {
  // Field names are compared exactly, unlike header names.
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return {};
}

const UploadedFile* Request::file(const std::string& name) const {
  for (const auto& file : files) {
    // The pointer leads into this request's own `files`, so it holds only while the request lives
    // and that list is unchanged.
    if (file.name == name) return &file;
  }
  return nullptr;
}

// --- Reply ---

Reply Reply::json(const sys::Json& reply, int status) {
  Reply r;
  r.status = status;
  // The content type keeps the struct's default, which is JSON.
  r.body = dump(reply);
  return r;
}

Reply Reply::result(int result, const std::string& msg, const sys::Json& data) {
  sys::Json reply{{"result", result}, {"msg", msg}};
  if (!data.is_null()) reply["data"] = data;
  return json(reply);
}

Reply Reply::text(std::string body, int status, std::string contentType) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  r.contentType = std::move(contentType);
  return r;
}

// The body stays empty, so for a status of 400 or more the error handler set in start() puts its
// JSON text there.
Reply Reply::withStatus(int status) { return text("", status); }

Reply Reply::file(std::string bytes, bool honourRange, std::string contentType) {
  Reply r = text(std::move(bytes), 200, std::move(contentType));
  r.isFile = true;
  r.honourRange = honourRange;
  return r;
}

// send() looks at this flag before the status and the body, so neither matters here; a delay is
// still waited out first.
Reply Reply::dropped() {
  Reply r;
  r.dropConnection = true;
  return r;
}

// Works on a copy, so it can follow a factory, as in Reply::json(x).delayed(2), and leaves the
// original reply unchanged.
Reply Reply::delayed(double seconds) const {
  Reply r = *this;
  r.delaySeconds = seconds;
  return r;
}

// --- FakeService ---

struct FakeService::State {
  Options options;
  std::string salt;
  std::string startError;
  // Stays 0 until start() has bound a port, so url() is of use only after that.
  int port = 0;
  // The service's clock, and the moment the demo's relative times ("{{now-2d}}") are counted from:
  // when the service was made, so that a record keeps its times at every request while the service
  // runs.
  std::function<std::time_t()> clock;
  std::time_t timesFrom = 0;

  httplib::Server server;
  // Whether it is joinable tells start() and stop() if the service is running.
  std::thread thread;

  // Guards `stopped`, `handlers`, `guards` and `log`. It must not be held while a handler or guard
  // runs, since those may call back into the service and would deadlock.
  mutable std::mutex mutex;
  std::condition_variable stopping;
  bool stopped = false;
  std::map<std::string, Handler> handlers;
  std::map<std::string, Guard> guards;
  // Holds refused requests as well as accepted ones, and grows until clearLog().
  std::vector<Request> log;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

  void record(const Request& request) {
    std::lock_guard lock(mutex);
    log.push_back(request);
  }

  // Returns a copy, so the lock is released before the handler runs. A handler can therefore
  // replace or remove its own path without destroying the function being executed.
  std::optional<Handler> handlerFor(const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = handlers.find(path);
    if (it == handlers.end()) return std::nullopt;
    return it->second;
  }

  // A demo reply chosen by one parameter: api/<path>@<name>=<value>.json for a POST's envelope
  // parameters, files/<path>@<name>=<value> for a GET's query ("/home/push/detail?id=108"), for
  // plain values only (letters, digits, "_" and "-", or a list of one such value), tried in the order
  // the parameters came.
  std::optional<fs::path> chosenByParameter(const Request& request) {
    auto plain = [](const std::string& text) {
      if (text.empty() || text.size() > 64) return false;
      for (char c : text) {
        // The cast is needed because isalnum() is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
      }
      return true;
    };
    // Whatever is not a POST is looked up under "files" by its query fields.
    const bool api = request.method == "POST";
    std::vector<std::pair<std::string, std::string>> given;
    if (!api) {
      given = request.fields;
    } else if (request.params.is_object()) {
      for (const auto& [name, value] : request.params.items()) {
        // A list of one value stands for that value ("groupIds": ["3001"]).
        const sys::Json& one = value.is_array() && value.size() == 1 ? value[0] : value;
        if (one.is_string()) {
          given.emplace_back(name, one.get<std::string>());
        } else if (one.is_number_integer()) {
          // A number and its text choose the same file: 108 and "108" both look for "@id=108".
          given.emplace_back(name, std::to_string(one.get<long long>()));
        }
      }
    }
    for (const auto& [name, text] : given) {
      if (!plain(name) || !plain(text)) continue;
      // A POST of "/a/b" with id=108 looks for api/a/b@id=108.json. inside() is still needed
      // because the request's path itself may try to climb out of the folder.
      auto path = inside(options.demoFolder / (api ? "api" : "files"), request.path + "@" + name + "=" + text,
                         api ? ".json" : "");
      std::error_code ec;
      if (path && fs::is_regular_file(*path, ec)) return path;
    }
    return std::nullopt;
  }

  // The demo folder's file for this request, or nothing when it has none.
  std::optional<fs::path> demoPath(const Request& request) {
    if (options.demoFolder.empty()) return std::nullopt;
    const bool api = request.method == "POST";
    std::error_code ec;
    // The order of preference is a file for a parameter's value, then for a POST what variantFor()
    // finds, such as a file for a parameter's mere presence, then the plain file of the path.
    std::optional<fs::path> path = chosenByParameter(request);
    if (!path) {
      path = inside(options.demoFolder / (api ? "api" : "files"), request.path, api ? ".json" : "");
      // The plain file only lends its name here and need not exist for a variant to be found.
      if (path && api)
        if (auto variant = variantFor(*path, request.params)) path = variant;
    }
    // The variants were already tested, but the plain path was only put together, so its existence
    // is settled here.
    if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
    return path;
  }

  // A demo API reply file as JSON, "{{service}}" and the times filled in; a refusal saying why when
  // it cannot be read.
  std::variant<sys::Json, Reply> demoJson(const fs::path& path, const std::string& requestPath) {
    auto text = readText(path);
    if (!text) return refusal(500, "the demo file for " + requestPath + " cannot be read");
    // Both fillings work on the raw text before parsing. This is sound because neither an address
    // nor a time stamp holds a character that JSON must escape.
    replaceAll(*text, "{{service}}", url());
    replaceTimes(*text, timesFrom, clock());
    // With exceptions turned off, bad JSON comes back as a discarded value, which becomes a
    // refusal the client can read.
    auto json = sys::Json::parse(*text, nullptr, false);
    if (json.is_discarded()) return refusal(500, "the demo file for " + requestPath + " is not JSON");
    return json;
  }

  // A reply from the demo folder, or nothing when it has none for this request.
  std::optional<Reply> demoReply(const Request& request) {
    auto path = demoPath(request);
    if (!path) return std::nullopt;
    // Files for a GET go out byte for byte; placeholders are filled in only in API replies.
    if (request.method != "POST") {
      auto text = readText(*path);
      if (!text) return refusal(500, "the demo file for " + request.path + " cannot be read");
      return Reply::file(std::move(*text));
    }
    auto json = demoJson(*path, request.path);
    if (auto* failed = std::get_if<Reply>(&json)) return *failed;
    const auto& reply = std::get<sys::Json>(json);
    // The sign-in check comes after loading because the expected password is in the record itself.
    if (auto refused = refusedSignIn(request, reply)) return refused;
    return Reply::json(reply);
  }

  std::optional<Guard> guardOf(const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = guards.find(path);
    if (it == guards.end()) return std::nullopt;
    return it->second;
  }

  // Answers a request that has passed its checks. The first source that has a reply wins, so a
  // handler hides a demo file, and either hides the built-in "/07/1" answer.
  Reply route(const Request& request) {
    if (auto guard = guardOf(request.path))
      if (auto refused = (*guard)(request)) return *refused;
    if (auto handler = handlerFor(request.path)) return (*handler)(request);
    if (auto reply = demoReply(request)) return *reply;
    if (request.method == "POST" && request.path == "/07/1") {
      return Reply::result(1, "", {{"domain", url()}});
    }
    return refusal(404, "nothing is served at " + request.path);
  }

  // Waits `seconds` of real time, or less when the service stops.
  void pause(double seconds) {
    std::unique_lock lock(mutex);
    // The wait releases the mutex, so other requests go on meanwhile. The condition is tested
    // before waiting too, so a pause begun after stop() ends at once.
    stopping.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopped; });
  }

  void send(const httplib::Request& req, httplib::Response& res, const Reply& reply) {
    if (reply.delaySeconds > 0) pause(reply.delaySeconds);
    if (reply.dropConnection) {
      // Headers promise a body that never comes: the client sees the connection break.
      res.status = 200;
      res.set_content_provider(1024, reply.contentType, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
      return;
    }
    if (reply.isFile && !reply.honourRange) {
      // httplib would cut the body to the requested range; this reply pretends not to know ranges.
      const_cast<httplib::Request&>(req).ranges.clear();
    }
    if (reply.isFile && reply.honourRange && req.ranges.size() == 1 && reply.status == 200) {
      const auto first = req.ranges[0].first;
      if (first >= 0 && static_cast<std::size_t>(first) >= reply.body.size()) {
        const_cast<httplib::Request&>(req).ranges.clear();
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(reply.body.size()));
        return;
      }
      res.set_content(reply.body, reply.contentType);  // httplib answers 206 with the part
      return;
    }
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType);
  }

  // Takes over only what both kinds of request have; onPost() and onGet() add the fields in their
  // own way.
  static Request describe(const httplib::Request& req) {
    Request request;
    request.method = req.method;
    request.path = req.path;
    for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
    return request;
  }

  // Reads the body, works out a rejection if there is one, logs the request, and routes it only
  // when nothing was wrong. Each step that fails sets `rejection`, which stays empty for a sound
  // request.
  void onPost(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    Request request = describe(req);
    std::string body;
    const std::string contentType = req.get_header_value("Content-Type");
    bool complete = true;
    if (req.is_multipart_form_data()) {
      std::vector<httplib::MultipartFormData> parts;
      complete = reader(
          [&](const httplib::MultipartFormData& part) {
            parts.push_back(part);
            return true;
          },
          [&](const char* data, std::size_t length) {
            // Content belongs to the part announced last and may arrive in several pieces, so it
            // is appended. Returning false when no part was announced stops the reading.
            if (parts.empty()) return false;
            parts.back().content.append(data, length);
            return true;
          });
      for (auto& part : parts) {
        // A part without a file name is an ordinary form field; one with a file name is an upload.
        if (part.filename.empty()) {
          request.fields.emplace_back(part.name, std::move(part.content));
        } else {
          request.files.push_back({part.name, part.filename, part.content_type, std::move(part.content)});
        }
      }
    } else {
      // The body is read even when it is no form, so that a body that is cut short or too large is
      // noticed first.
      complete = reader([&](const char* data, std::size_t length) {
        body.append(data, length);
        return true;
      });
      // Only the beginning is compared, so a type followed by "; charset=UTF-8" still counts.
      if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) request.fields = parseForm(body);
    }
    const bool isForm = req.is_multipart_form_data() || contentType.rfind("application/x-www-form-urlencoded", 0) == 0;

    // The default status 200 marks that no refusal has been chosen yet, which is tested further
    // down.
    Reply reply;
    const auto moJson = std::find_if(request.fields.begin(), request.fields.end(),
                                     [](const auto& field) { return field.first == "moJson"; });
    if (!complete) {
      request.rejection = "the body broke off or is larger than " + std::to_string(options.maxBodyBytes) + " bytes";
      reply = refusal(413, request.rejection);
    } else if (!isForm) {
      request.rejection = "the request is not a form (url-encoded or multipart)";
    } else if (moJson == request.fields.end()) {
      request.rejection = "the form has no field \"moJson\"";
    } else {
      request.moJson = moJson->second;
      auto decoded = decodeEnvelope(request.moJson);
      request.envelope = std::move(decoded.envelope);
      request.rejection = std::move(decoded.problem);
      if (request.rejection.empty()) {
        // The params are taken before the verdict, so the log shows them even for a request with a
        // wrong signature.
        if (auto params = request.envelope.find("params"); params != request.envelope.end()) request.params = *params;
        auto verdict = checkEnvelope(request.envelope, request.path, salt);
        request.rejection = verdict.problem;
        if (verdict.forbidden) reply = refusal(403, verdict.problem);
      }
    }
    // Fills in 400 for rejections that have no reply so far; the 413 and 403 chosen above are
    // kept.
    if (!request.rejection.empty() && reply.status == 200) reply = refusal(400, request.rejection);
    // The unread rest of the body would otherwise be taken for the next request on this
    // connection.
    if (!complete) res.set_header("Connection", "close");
    // The log keeps a copy, so this must follow the last change to `rejection`. It comes before
    // routing so that a handler finds its own request in the log.
    record(request);
    if (request.rejection.empty()) reply = route(request);
    answered(request, reply);
    send(req, res, reply);
  }

  void onGet(const httplib::Request& req, httplib::Response& res) {
    Request request = describe(req);
    for (const auto& [name, value] : req.params) request.fields.emplace_back(name, value);
    record(request);
    const Reply reply = route(request);
    answered(request, reply);
    send(req, res, reply);
  }

  // Runs without the mutex, and several worker threads may be here at once, so the callback has to
  // guard its own data.
  void answered(const Request& request, const Reply& reply) {
    if (options.onAnswer) options.onAnswer(request, reply);
  }
};

FakeService::FakeService() : FakeService(Options{}) {}

FakeService::FakeService(Options options) : d_(std::make_unique<State>()) {
  d_->options = std::move(options);
  d_->clock = d_->options.now ? d_->options.now : [] { return std::time(nullptr); };
  // Read through the clock just chosen, so relative times and answer times share one time base.
  d_->timesFrom = d_->clock();
}

// The serving thread uses the state through this object, so it has to be joined before the state
// goes away.
FakeService::~FakeService() { stop(); }

// Settles the salt, sets up the server, binds the port and only then starts the thread, so a
// failure is reported before anything is served. Calling it while the service runs changes nothing
// and returns true.
bool FakeService::start() {
  if (d_->thread.joinable()) return true;
  d_->salt = d_->options.salt;
  if (d_->salt.empty()) {
    const fs::path file = d_->options.settingsFile.empty() ? defaultSettingsFile() : d_->options.settingsFile;
    auto salt = saltFromSettings(file);
    // A salt that is present but empty counts as missing.
    if (!salt || salt->empty()) {
      d_->startError = "no \"requestSalt\" in " + file.string();
      return false;
    }
    d_->salt = *salt;
  }

  auto& server = d_->server;
  const int threads = d_->options.threads;
  // httplib owns the pool and deletes it. A connection holds its thread while it is kept alive, so
  // `threads` also limits how many connections are served at once.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  // A larger body makes the reader in onPost() report failure, which leads to the 413.
  server.set_payload_max_length(d_->options.maxBodyBytes);
  server.set_read_timeout(d_->options.ioTimeoutSeconds);
  server.set_write_timeout(d_->options.ioTimeoutSeconds);
  server.set_keep_alive_timeout(d_->options.keepAliveSeconds);
  server.set_keep_alive_max_count(1000);
  server.set_tcp_nodelay(true);
  // One pattern takes every path, since route() does the choosing. The overload with a content
  // reader lets onPost() read the body itself and see whether it was complete.
  server.Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    d_->onPost(req, res, reader);
  });
  server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { d_->onGet(req, res); });
  // Catches what a handler, a guard or the onAnswer callback throws, so the client gets a 500 with
  // a JSON body.
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(dump({{"result", 0}, {"msg", "the service failed on this request"}}), "application/json;charset=UTF-8");
  });
  // Requests httplib itself refuses (too large, unreadable) still get a body that says why.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Refusals written by send() already have a body saying why, and that must not be overwritten.
    if (!res.body.empty()) return;
    res.set_content(dump({{"result", 0}, {"msg", "HTTP " + std::to_string(res.status) + ": the request was refused"}}),
                    "application/json;charset=UTF-8");
  });

  if (d_->options.port == 0) {
    d_->port = server.bind_to_any_port("127.0.0.1");
    if (d_->port <= 0) {
      d_->startError = "no free port on 127.0.0.1";
      return false;
    }
  } else {
    if (!server.bind_to_port("127.0.0.1", d_->options.port)) {
      d_->startError = "port " + std::to_string(d_->options.port) + " on 127.0.0.1 is taken";
      return false;
    }
    d_->port = d_->options.port;
  }
  {
    // Cleared before the thread starts, because a flag left set would make pause() return at once.
    std::lock_guard lock(d_->mutex);
    d_->stopped = false;
  }
  // The port is already bound here, so only the accept loop runs on the new thread, until stop()
  // ends it.
  d_->thread = std::thread([this] { d_->server.listen_after_bind(); });
  // httplib's stop() does nothing until the accept loop runs, so a quick stop would never end.
  while (!d_->server.is_running()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return true;
}

// Wakes delayed replies first, since join() would otherwise wait until their pauses ran out. It
// does nothing when the service is not running. A handler must not call it, because join() would
// wait for that very handler.
void FakeService::stop() {
  if (!d_->thread.joinable()) return;
  {
    std::lock_guard lock(d_->mutex);
    // Set under the mutex so that a pause cannot miss the wake-up between testing the flag and
    // falling asleep.
    d_->stopped = true;
  }
  d_->stopping.notify_all();
  d_->server.stop();
  d_->thread.join();
}

const std::string& FakeService::startError() const { return d_->startError; }
int FakeService::port() const { return d_->port; }
std::string FakeService::host() const { return "127.0.0.1:" + std::to_string(d_->port); }
std::string FakeService::url() const { return d_->url(); }
const std::string& FakeService::salt() const { return d_->salt; }

// The JSON is turned into text once, at registration, and goes out with status 200.
void FakeService::reply(const std::string& path, const sys::Json& json) { reply(path, Reply::json(json)); }

// Each request gets a copy of the stored reply. Placeholders such as "{{service}}" are not filled
// in here, only in demo files.
void FakeService::reply(const std::string& path, Reply reply) {
  handle(path, [reply = std::move(reply)](const Request&) { return reply; });
}

void FakeService::handle(const std::string& path, Handler handler) {
  std::lock_guard lock(d_->mutex);
  // A request already being answered keeps the copy of the handler it took.
  d_->handlers[path] = std::move(handler);
}

void FakeService::serveFile(const std::string& path, std::string bytes, bool honourRange) {
  reply(path, Reply::file(std::move(bytes), honourRange));
}

// The path then falls back to the demo folder or the built-in answers. Its guard stays in place.
void FakeService::remove(const std::string& path) {
  std::lock_guard lock(d_->mutex);
  d_->handlers.erase(path);
}

void FakeService::guard(const std::string& path, Guard guard) {
  std::lock_guard lock(d_->mutex);
  d_->guards[path] = std::move(guard);
}

// Asks the demo folder alone: no guard or handler is consulted and nothing is logged.
std::optional<Reply> FakeService::demoReply(const Request& request) const { return d_->demoReply(request); }

// Builds just enough of a POST for the file search. The sign-in check is not applied, so a sign-in
// record comes back without a password being given.
std::optional<sys::Json> FakeService::demoJson(const std::string& path, const sys::Json& params) const {
  Request request;
  request.method = "POST";
  request.path = path;
  request.params = params;
  auto file = d_->demoPath(request);
  if (!file) return std::nullopt;
  auto json = d_->demoJson(*file, path);
  if (auto* reply = std::get_if<sys::Json>(&json)) return std::move(*reply);
  // A file that cannot be read or parsed gives nothing, the same as a missing one.
  return std::nullopt;
}

// Returns a copy made under the lock, so the caller can go through it while new requests arrive.
std::vector<Request> FakeService::requests() const {
  std::lock_guard lock(d_->mutex);
  return d_->log;
}

std::vector<Request> FakeService::requestsTo(const std::string& path) const {
  std::lock_guard lock(d_->mutex);
  std::vector<Request> matching;
  for (const auto& request : d_->log) {
    if (request.path == path) matching.push_back(request);
  }
  return matching;
}

void FakeService::clearLog() {
  std::lock_guard lock(d_->mutex);
  d_->log.clear();
}

std::string FakeService::signature(const std::string& path, const std::string& salt, const std::string& random) {
  return md5Hex(path + salt + random);
}

// Returns an empty salt as it stands; start() is what refuses it.
std::optional<std::string> FakeService::saltFromSettings(const fs::path& file) {
  auto text = readText(file);
  if (!text) return std::nullopt;
  auto json = sys::Json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  auto it = json.find("requestSalt");
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace fake
