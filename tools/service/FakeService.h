#pragma once
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sys/Json.h"

namespace fake {

// A file part of an upload as it arrived.
struct UploadedFile {
  std::string name;
  std::string fileName;
  std::string contentType;
  std::string bytes;
};

// One request as the service received it, kept in its log.
struct Request {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> fields;  // form fields (text parts of a multipart body)
  std::string moJson;                                       // the "moJson" field as it came
  sys::Json envelope;                                       // decoded; null when it could not be
  sys::Json params;                                         // the envelope's "params"; null when absent
  std::vector<UploadedFile> files;
  std::string rejection;  // why the service refused the request; empty when it was accepted

  // First header or field of that name (headers compared without regard to case); empty when absent.
  std::string header(const std::string& name) const;
  std::string field(const std::string& name) const;
  const UploadedFile* file(const std::string& name) const;
};

// What to answer. The factories cover what tests need; fields can be combined.
struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json;charset=UTF-8";
  double delaySeconds = 0;      // real seconds before answering
  bool dropConnection = false;  // promise a body, then close the connection without sending it
  bool isFile = false;          // a plain file: "Range" requests get the part they ask for …
  bool honourRange = true;      // … unless this is off, when the whole file comes with status 200

  static Reply json(const sys::Json& reply, int status = 200);
  // {"result": result, "msg": msg} with `data` when it is not null.
  static Reply result(int result, const std::string& msg, const sys::Json& data = nullptr);
  static Reply text(std::string body, int status = 200, std::string contentType = "text/plain;charset=UTF-8");
  static Reply withStatus(int status);
  static Reply file(std::string bytes, bool honourRange = true, std::string contentType = "application/octet-stream");
  static Reply dropped();
  Reply delayed(double seconds) const;
};

// The service's web API on a loopback port: form posts of a signed "moJson" envelope answered with
// JSON, multipart uploads with the part "file", plain downloads with "Range". It checks every
// envelope (shape and signature) and refuses a bad one with HTTP 400 or 403 and a JSON body that
// says what was wrong; tests register replies per path and read back the log of every request.
//
//   fake::FakeService svc;
//   svc.start();
//   svc.reply("/00/1", {{"result", 1}, {"msg", ""}});
//   ... point the app at svc.host() ...
//   svc.requestsTo("/00/1")[0].params["account"]
//
// "/07/1" (which API host to use) answers with the service's own address unless a reply replaces it.
class FakeService {
 public:
  using Handler = std::function<Reply(const Request&)>;
  // Asked before whatever answers a path: a reply it gives refuses the request, nothing lets it on.
  using Guard = std::function<std::optional<Reply>(const Request&)>;

  struct Options {
    int port = 0;  // 0: any free port, see port() after start()
    // The request salt; empty: "requestSalt" from `settingsFile`.
    std::string salt;
    std::filesystem::path settingsFile;  // empty: the committed example settings
    // Serves a data set from files: POST "/a/b" answers with <folder>/api/a/b.json, GET "/x/y"
    // with <folder>/files/x/y; a variant chosen by one parameter first where there is one
    // (api/a/b@<name>=<value>.json, files/x/y@<name>=<value> for the query "?<name>=<value>"). "{{service}}" inside a reply becomes the service's address,
    // "{{now-2d}}" a record's time counted from the moment the service was made (the same at every
    // request), "{{now}}" the service's own time, when it answers (its "sysTime"). A
    // sign-in ("/00/1") whose record carries a "password" is refused unless the request's matches.
    std::filesystem::path demoFolder;
    // The service's clock, read when the service is made and at every answer from the demo folder;
    // empty: the machine's. A test that moves the main loop's virtual clock hands it that clock, so
    // the service's time passes as the app's does.
    std::function<std::time_t()> now;
    std::size_t maxBodyBytes = 32u << 20;
    int ioTimeoutSeconds = 5;
    int keepAliveSeconds = 1;  // also how long a new connection may wait for its first request
    int threads = 8;
    // Told of every request with the reply chosen for it, on the thread that serves it (a refused
    // envelope included), before the reply is sent.
    std::function<void(const Request&, const Reply&)> onAnswer;
  };

  FakeService();
  explicit FakeService(Options options);
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; false when the port could not be bound or
  // the salt could not be read (see startError()).
  bool start();
  void stop();
  const std::string& startError() const;

  int port() const;
  std::string host() const;  // "127.0.0.1:<port>"
  std::string url() const;   // "http://127.0.0.1:<port>"
  const std::string& salt() const;

  // Answers POSTs (envelope checked first) and GETs of `path`; a later registration replaces one.
  void reply(const std::string& path, const sys::Json& json);
  void reply(const std::string& path, Reply reply);
  void handle(const std::string& path, Handler handler);
  void serveFile(const std::string& path, std::string bytes, bool honourRange = true);
  void remove(const std::string& path);
  // Every request of `path` passes `guard` first, whichever handler or demo file answers it, now or
  // registered later; a later guard replaces one.
  void guard(const std::string& path, Guard guard);

  // What the demo folder answers `request` with (as when no handler takes its path), or nothing when
  // it has no file for it. For handlers that answer some requests of a path themselves.
  std::optional<Reply> demoReply(const Request& request) const;
  // The demo folder's JSON reply to a POST of `path` with `params`, the variant chosen and
  // "{{service}}" and the times filled in as for a request; nothing when there is none.
  std::optional<sys::Json> demoJson(const std::string& path, const sys::Json& params) const;

  std::vector<Request> requests() const;
  std::vector<Request> requestsTo(const std::string& path) const;
  void clearLog();

  // The signature the service expects for a request to `path` carrying `random`.
  static std::string signature(const std::string& path, const std::string& salt, const std::string& random);
  // "requestSalt" of a settings file; nothing when the file or the key is missing.
  static std::optional<std::string> saltFromSettings(const std::filesystem::path& file);
  static std::filesystem::path defaultSettingsFile();

 private:
  struct State;
  std::unique_ptr<State> d_;
};

}  // namespace fake
