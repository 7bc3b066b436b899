#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A Prosody server of its own for the messaging tests, the benchmarks and the demo service: its
// config, data and log live in one folder, it listens on loopback only and keeps every archive and
// shared file.
namespace messaging {

struct ProsodyOptions {
  std::filesystem::path folder;  // created if missing; holds the config, the data and the log
  std::string domain = "vavo.test";
  std::vector<std::string> admins;  // bare addresses (user@domain)
  int clientPort = 0;               // 0: a free loopback port
  int httpPort = 0;                 // 0: a free loopback port
  // The largest file the upload service takes.
  long long uploadSizeLimit = 64LL * 1024 * 1024;
  // TLS on the client port: the server's certificate and its key (PEM files). Without them the
  // server offers no TLS and clients sign in in plain.
  std::filesystem::path certificate;
  std::filesystem::path key;
  bool requireTls = false;  // refuse clients that will not take TLS
};

// A certificate authority of its own and a server certificate it signed for `domain` (and its
// subdomains), made with the openssl program in `folder` (created if missing); keys are made fresh
// at each call. False with the reason in `error`.
struct TestCertificates {
  std::filesystem::path authority;    // the authority's certificate (PEM), for the client to trust
  std::filesystem::path certificate;  // the server's certificate (PEM)
  std::filesystem::path key;          // the server's key (PEM)
};
bool makeTestCertificates(const std::filesystem::path& folder, const std::string& domain, TestCertificates* made,
                          std::string* error);

class ProsodyServer {
 public:
  // Writes the config into the folder, starts the server in the foreground and waits until it
  // listens (its log says so); picks new ports and starts again when another process took one in
  // between. nullptr with the reason in `error`.
  static std::unique_ptr<ProsodyServer> start(const ProsodyOptions& options, std::string* error);
  ~ProsodyServer();  // stops it
  ProsodyServer(const ProsodyServer&) = delete;
  ProsodyServer& operator=(const ProsodyServer&) = delete;

  // Stops the server by its pid (SIGTERM, then SIGKILL if it will not end) and waits for it to end.
  bool stop();
  // The wait status of the server's last end (waitpid's), -1 before one.
  int exitStatus() const { return exitStatus_; }
  // Stops it if running and starts it again on the same ports with the same data.
  bool restart(std::string* error);
  bool running() const { return pid_ > 0; }

  std::string host() const { return "127.0.0.1"; }
  int clientPort() const { return clientPort_; }
  int httpPort() const { return httpPort_; }
  const std::string& domain() const { return options_.domain; }
  std::string roomsDomain() const;   // groups.DOMAIN
  std::string uploadDomain() const;  // upload.DOMAIN
  const std::filesystem::path& folder() const { return options_.folder; }
  std::filesystem::path configPath() const;
  std::filesystem::path logPath() const;
  pid_t pid() const { return pid_; }

  // Accounts, made and removed inside the running server (its admin console): a removed account's
  // connected sessions are closed at once.
  bool registerAccount(const std::string& user, const std::string& secret, std::string* error);
  bool removeAccount(const std::string& user, std::string* error);
  // Runs one command of the server's admin console (e.g. {"user", "list", "vavo.test"}); its output
  // in `output`. False when the console reports an error.
  bool console(const std::vector<std::string>& words, std::string* output, std::string* error);

 private:
  explicit ProsodyServer(ProsodyOptions options) : options_(std::move(options)) {}
  bool writeConfig(std::string* error) const;
  // One attempt on the current ports: 1 listening, 0 a port was taken, -1 another failure.
  int launch(std::string* error);

  ProsodyOptions options_;
  int clientPort_ = 0;
  int httpPort_ = 0;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

}  // namespace messaging
