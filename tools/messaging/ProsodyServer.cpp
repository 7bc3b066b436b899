/*
 * Runs a private Prosody server as a child process, writes its config, talks to its admin console
 * and makes test certificates with openssl. A start picks ports, writes the config that names
 * them, launches the server and polls its log until both services are active, going round again
 * when a port turns out to be taken. The process id is the shared state: launch sets it, stop
 * clears it, and the console refuses to work without it. Every external program goes through the
 * same spawn and timed wait helpers, with its output captured in a file that is read back to
 * explain failures.
 */
#include "ProsodyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// Handed to posix_spawnp so that the child inherits this process's environment.
extern char** environ;

namespace messaging {
namespace fs = std::filesystem;

namespace {

// Caps that only turn a server that never answers into a failure; a healthy one is ready in about
// a tenth of a second and stops in about one.
constexpr auto kReadyCap = std::chrono::seconds(60);
// Applied once after SIGTERM and again after SIGKILL, so a stop can take up to about 60 seconds.
constexpr auto kStopCap = std::chrono::seconds(30);
// Also bounds each openssl step separately, so three slow steps can add up to three minutes.
constexpr auto kConsoleCap = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(5);
// Shared by start(), which may change ports between attempts, and restart(), which keeps them.
constexpr int kPortAttempts = 8;

// Callers may pass a null `error` when they don't want the reason.
void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// A port the kernel hands out on loopback right now (another process may take it before the server
// binds it: the start retries then).
int freeLoopbackPort() {
  // Binding to port 0 makes the kernel choose a port, getsockname reads back which one, and
  // closing the socket frees it for the server. A failure at any step gives 0, which start()
  // counts as a spent attempt.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// A Lua string literal.
std::string lua(const std::string& text) {
  // Quotes and backslashes get a backslash, so a"b becomes "a\"b". A raw newline would end a
  // quoted Lua string, so it is written as the two characters \n.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A file that is missing or cannot be opened reads as empty text; launch() relies on this while
// the server has not created its log yet.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts a program (no shell) with its output and errors into `output`; its pid or -1. The child
// starts with no signal blocked and every signal at its default action, whatever the calling thread
// blocks or ignores (a service that waits for its own stop signals blocks them): otherwise the
// server would not hear the SIGTERM that stops it.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& output, const fs::path& input = "/dev/null") {
  // The pointers lead into the strings of `argv`, which must stay alive until the spawn call
  // returns; the closing null marks the end of the list.
  std::vector<char*> args;
  for (const auto& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With the default /dev/null a child that tries to read gets end of file at once, instead of
  // waiting on this process's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  // Truncating means the file holds only the latest run's output, so an error message quotes the
  // step that failed and not earlier ones.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added: errors must be joined to the output after the output has
  // been redirected, or they would go to the old one.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // Without these flags the signal mask and default set above would be ignored.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  // The name is looked up in PATH. The call returns an error number rather than setting errno, and
  // `pid` means nothing after a failure, hence the explicit -1.
  const int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// Waits for `pid` up to `cap`; its wait status, or -1 when it did not end in time.
int waitFor(pid_t pid, std::chrono::steady_clock::duration cap) {
  // The steady clock keeps the cap right when the system time is changed.
  const auto until = std::chrono::steady_clock::now() + cap;
  for (;;) {
    int status = 0;
    // Gives 0 while the child still runs. The deadline is tested after this call, so the child is
    // checked at least once, however short the cap.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0) return 0;  // already reaped
    if (std::chrono::steady_clock::now() > until) return -1;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace

// Writes an extensions file, then runs three openssl commands. `made` may be null and is filled
// only when all of them succeed.
bool makeTestCertificates(const fs::path& folder, const std::string& domain, TestCertificates* made,
                          std::string* error) {
  // Collects the error instead of throwing; a folder that could not be made then shows up as a
  // failing first step.
  std::error_code failed;
  fs::create_directories(folder, failed);
  const fs::path folderPath = fs::absolute(folder);
  TestCertificates files{folderPath / "authority.crt", folderPath / "server.crt", folderPath / "server.key"};
  const fs::path authorityKey = folderPath / "authority.key", request = folderPath / "server.csr",
                 extensions = folderPath / "server.ext", output = folderPath / "openssl.out";
  {
    // The inner scope closes the file, and so flushes it, before openssl reads it. For vavo.test
    // the names are vavo.test and *.vavo.test, which also covers the groups and upload hosts.
    std::ofstream ext(extensions, std::ios::trunc);
    ext << "subjectAltName = DNS:" << domain << ", DNS:*." << domain << "\n"
        << "basicConstraints = critical, CA:FALSE\nextendedKeyUsage = serverAuth\n";
  }
  // -nodes leaves the private key without a passphrase; nobody could type one, as the input is
  // /dev/null.
  const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
  auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  // The order matters: first the self-signed authority, then the server's key and signing request,
  // and last the signature, which reads the files of both earlier steps.
  const std::vector<std::vector<std::string>> steps = {
      with({"openssl", "req", "-x509", "-days", "2", "-subj", "/CN=vavo test authority", "-addext",
            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout",
            authorityKey.string(), "-out", files.authority.string()},
           ecKey),
      with({"openssl", "req", "-subj", "/CN=" + domain, "-keyout", files.key.string(), "-out", request.string()}, ecKey),
      {"openssl", "x509", "-req", "-days", "2", "-in", request.string(), "-CA", files.authority.string(), "-CAkey",
       authorityKey.string(), "-set_serial", "1", "-extfile", extensions.string(), "-out", files.certificate.string()},
  };
  for (const auto& step : steps) {
    const pid_t pid = spawn(step, output);
    const int status = pid < 0 ? -1 : waitFor(pid, kConsoleCap);
    // -1 stands for both a program that could not be started and one that ran past its cap.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      setError(error, "openssl " + step[1] + " failed: " + readFile(output));
      return false;
    }
  }
  // The server reads its key as whichever user it runs as.
  fs::permissions(files.key, fs::perms::owner_read | fs::perms::owner_write, failed);
  if (made) *made = files;
  return true;
}

std::string ProsodyServer::roomsDomain() const { return std::string("groups.") + options_.domain; }
std::string ProsodyServer::uploadDomain() const { return std::string("upload.") + options_.domain; }
fs::path ProsodyServer::configPath() const { return options_.folder / "prosody.cfg.lua"; }
fs::path ProsodyServer::logPath() const { return options_.folder / "prosody.log"; }

// Follows launch()'s result: 1 hands over the server, 0 tries again, -1 gives up. Dropping the
// half-made server on a failure runs its destructor, which stops any process left.
std::unique_ptr<ProsodyServer> ProsodyServer::start(const ProsodyOptions& options, std::string* error) {
  if (options.folder.empty() || options.domain.empty()) {
    setError(error, "the server needs a folder and a domain");
    return nullptr;
  }
  std::error_code failed;
  fs::create_directories(options.folder / "data", failed);
  fs::create_directories(options.folder / "certs", failed);
  if (!fs::is_directory(options.folder / "data")) {
    setError(error, "cannot make the server's folder " + options.folder.string());
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used here.
  std::unique_ptr<ProsodyServer> server(new ProsodyServer(options));
  // Paths derived from the folder go into the config and command lines, so they must not depend on
  // the working directory.
  server->options_.folder = fs::absolute(options.folder);
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    // Only ports the caller left at 0 are picked anew on each attempt. Two equal ports, or a
    // failed pick, use up the attempt without starting anything.
    server->clientPort_ = options.clientPort ? options.clientPort : freeLoopbackPort();
    server->httpPort_ = options.httpPort ? options.httpPort : freeLoopbackPort();
    if (!server->clientPort_ || !server->httpPort_ || server->clientPort_ == server->httpPort_) continue;
    // Rewritten on each attempt because the config contains the port numbers.
    if (!server->writeConfig(error)) return nullptr;
    const int result = server->launch(error);
    if (result > 0) return server;
    if (result < 0) return nullptr;
    // A port was taken: with both ports chosen by the caller there is nothing else to try.
    if (options.clientPort && options.httpPort) return nullptr;
  }
  setError(error, "no free ports for the server after several attempts");
  return nullptr;
}

ProsodyServer::~ProsodyServer() { stop(); }

bool ProsodyServer::writeConfig(std::string* error) const {
  const fs::path& folder = options_.folder;
  std::ofstream out(configPath(), std::ios::trunc);
  if (!out) {
    setError(error, "cannot write " + configPath().string());
    return false;
  }
  const std::string loopback = "{ \"127.0.0.1\" }";
  out << "-- Written by the messaging fixture; rewritten at each start.\n";
  // Prosody refuses to run as root unless the config allows it.
  if (geteuid() == 0) out << "run_as_root = true\n";
  // The log file named here has to be the one launch() reads, since its lines tell when the server
  // is ready. Empty port lists keep those listeners closed.
  out << "pidfile = " << lua((folder / "prosody.pid").string()) << "\n"
      << "data_path = " << lua((folder / "data").string()) << "\n"
      << "certificates = " << lua((folder / "certs").string()) << "\n"
      << "log = { { levels = { min = \"info\" }, to = \"file\", filename = " << lua(logPath().string()) << " } }\n"
      << "interfaces = " << loopback << "\nlocal_interfaces = " << loopback << "\n"
      << "http_interfaces = " << loopback << "\nhttps_interfaces = " << loopback << "\n"
      << "c2s_ports = { " << clientPort_ << " }\n"
      << "c2s_direct_tls_ports = { }\nlegacy_ssl_ports = { }\ns2s_ports = { }\nhttps_ports = { }\n"
      << "http_ports = { " << httpPort_ << " }\n"
      << "http_external_url = " << lua("http://127.0.0.1:" + std::to_string(httpPort_) + "/") << "\n"
      // Requests name the loopback address, not a host: they go to the upload service.
      << "http_default_host = " << lua(uploadDomain()) << "\n"
      << "modules_enabled = { \"roster\", \"saslauth\", \"disco\", \"ping\", \"mam\", \"smacks\",\n"
      << "  \"admin_shell\", \"admin_socket\", \"posix\"" << (options_.certificate.empty() ? "" : ", \"tls\"") << " }\n"
      << "modules_disabled = { \"s2s\" }\n"
      << "authentication = \"internal_hashed\"\nstorage = \"internal\"\n"
      << "c2s_require_encryption = " << (options_.requireTls ? "true" : "false") << "\n"
      << "allow_unencrypted_plain_auth = false\n"
      << "archive_expires_after = \"never\"\nmuc_log_expires_after = \"never\"\n"
      << "default_archive_policy = true\n"
      << "max_archive_query_results = 1000\nstorage_archive_item_limit = 10000000\n"
      << "smacks_hibernation_time = 60\n";
  // The same condition adds the "tls" module above; the two must stay in step.
  if (!options_.certificate.empty()) {
    out << "ssl = { certificate = " << lua(fs::absolute(options_.certificate).string())
        << ", key = " << lua(fs::absolute(options_.key).string()) << " }\n";
  }
  out << "admins = {";
  for (const auto& admin : options_.admins) out << " " << lua(admin) << ",";
  // Options after a VirtualHost or Component line apply to that host alone, so global settings
  // must come before this point. The daily quota is a thousand files of the largest size: the
  // default limit of 67108864 bytes gives 67108864000.
  out << " }\n\n"
      << "VirtualHost " << lua(options_.domain) << "\n\n"
      << "Component " << lua(roomsDomain()) << " \"muc\"\n"
      << "  modules_enabled = { \"muc_mam\" }\n"
      << "  muc_log_by_default = true\n  muc_log_all_rooms = true\n"
      << "  max_history_messages = 1000\n"
      << "  restrict_room_creation = \"admin\"\n\n"
      << "Component " << lua(uploadDomain()) << " \"http_file_share\"\n"
      << "  http_file_share_size_limit = " << options_.uploadSizeLimit << "\n"
      << "  http_file_share_daily_quota = " << options_.uploadSizeLimit * 1000 << "\n"
      << "  http_file_share_expires_after = -1\n";
  // Closing flushes the buffer, so a full disk may show only now; checking afterwards keeps a
  // cut-off config from being used.
  out.close();
  if (!out) {
    setError(error, "cannot write " + configPath().string());
    return false;
  }
  return true;
}

int ProsodyServer::launch(std::string* error) {
  std::error_code ignored;
  // Readiness is judged by text in the log and by the console's socket. Leftovers from an earlier
  // run would make the new server look ready at once, or its port look taken.
  fs::remove(logPath(), ignored);
  fs::remove(options_.folder / "data" / "prosody.sock", ignored);
  // -F keeps Prosody in the foreground, so this pid is the server's own and can be signalled and
  // waited for.
  pid_ = spawn({"prosody", "-F", "--config", configPath().string()}, options_.folder / "prosody.out");
  if (pid_ < 0) {
    setError(error, "cannot start prosody (is it installed? scripts/setup installs it)");
    return -1;
  }
  const bool wantsConsole = true;
  const auto until = std::chrono::steady_clock::now() + kReadyCap;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The process has been reaped and its pid may be reused, so stop() must not signal it any
      // more.
      pid_ = -1;
      exitStatus_ = status;
      const std::string log = readFile(logPath()) + readFile(options_.folder / "prosody.out");
      if (log.find("Failed to open server port") != std::string::npos) return 0;
      // Only the last 2000 characters are quoted: a log of 5000 is cut from position 3000.
      setError(error, "prosody ended at start: " + log.substr(log.size() > 2000 ? log.size() - 2000 : 0));
      return -1;
    }
    const std::string log = readFile(logPath());
    // The server can still be running after failing to open a port, so it is stopped before the
    // caller launches another and overwrites the pid.
    if (log.find("Failed to open server port") != std::string::npos) {
      stop();
      return 0;
    }
    const bool listening = log.find("Activated service 'c2s'") != std::string::npos &&
                           log.find("Activated service 'http'") != std::string::npos;
    // The socket is what console() needs, so a server reported as ready can take account commands
    // straight away.
    if (listening && (!wantsConsole || fs::exists(options_.folder / "data" / "prosody.sock"))) return 1;
    if (std::chrono::steady_clock::now() > until) {
      stop();
      setError(error, "prosody did not start listening; its log: " + log.substr(log.size() > 2000 ? log.size() - 2000 : 0));
      return -1;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

// Does nothing and succeeds when no server runs, so it can be called repeatedly. Waiting also
// reaps the child, which would otherwise stay as a zombie.
bool ProsodyServer::stop() {
  if (pid_ <= 0) return true;
  kill(pid_, SIGTERM);
  int status = waitFor(pid_, kStopCap);
  if (status == -1) {
    kill(pid_, SIGKILL);
    status = waitFor(pid_, kStopCap);
  }
  pid_ = -1;
  exitStatus_ = status;
  return status != -1;
}

// Launches with the config already on disk, so ports already given out stay valid; a taken port is
// retried, never replaced.
bool ProsodyServer::restart(std::string* error) {
  stop();
  for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
    const int result = launch(error);
    if (result > 0) return true;
    if (result < 0) return false;
  }
  setError(error, "the server's ports stay taken");
  return false;
}

// Turns the words into one Lua call, feeds it to prosodyctl's shell and reads the verdict from the
// printed answer; prosodyctl's own exit code is not consulted.
bool ProsodyServer::console(const std::vector<std::string>& words, std::string* output, std::string* error) {
  if (pid_ <= 0) {
    setError(error, "the server is not running");
    return false;
  }
  if (words.size() < 2) {
    setError(error, "a console command is a section, a command and its arguments");
    return false;
  }
  // The call goes in through the console's input, not its command line, so no secret shows in the
  // list of processes.
  std::string call = words[0] + ":" + words[1] + "(";
  for (size_t i = 2; i < words.size(); ++i) call += (i > 2 ? ", " : "") + lua(words[i]);
  call += ")\n";
  // Calls from several threads each take their own files.
  static std::atomic<int> serial = 0;
  // The process id keeps apart processes that share the folder, the serial number calls within one
  // process.
  const std::string stem = "console-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  const fs::path in = options_.folder / (stem + ".in");
  const fs::path out = options_.folder / (stem + ".out");
  {
    // Readable by the owner only, as the call may carry an account's password. A partial write
    // counts as a failure, so a cut-off command is never run.
    const int fd = open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool written = fd >= 0 && write(fd, call.data(), call.size()) == static_cast<ssize_t>(call.size());
    if (fd >= 0) close(fd);
    if (!written) {
      setError(error, "cannot write " + in.string());
      return false;
    }
  }
  const pid_t pid = spawn({"prosodyctl", "--config", configPath().string(), "shell", "--quiet"}, out, in);
  std::error_code ignored;
  if (pid < 0) {
    fs::remove(in, ignored);
    setError(error, "cannot start prosodyctl");
    return false;
  }
  const int status = waitFor(pid, kConsoleCap);
  if (status == -1) {
    // The second wait reaps the killed process; `status` stays -1, which marks the call as failed
    // below.
    kill(pid, SIGKILL);
    waitFor(pid, kStopCap);
  }
  fs::remove(in, ignored);
  const std::string text = readFile(out);
  fs::remove(out, ignored);
  // Each answer line is "| text" or, for an error, "! text" (after the prompt).
  std::string answer;
  bool failed = status == -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto prompt = line.find("prosody> ");
    // Skips the nine characters of the prompt, so "prosody> | OK" becomes "| OK" and adds "OK" to
    // the answer. Lines with neither mark are dropped.
    if (prompt != std::string::npos) line = line.substr(prompt + 9);
    if (line.rfind("! ", 0) == 0) {
      failed = true;
      answer += line.substr(2) + "\n";
    } else if (line.rfind("| ", 0) == 0) {
      answer += line.substr(2) + "\n";
    }
  }
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  // Filled on failure too, so a caller can see what the console said.
  if (output) *output = answer;
  // Without a prompt in the output the shell never got as far as taking the call, so that is a
  // failure even when no error line was printed.
  if (failed || text.find("prosody> ") == std::string::npos) {
    setError(error, answer.empty() ? "the server's console failed: " + text : answer);
    return false;
  }
  return true;
}

bool ProsodyServer::registerAccount(const std::string& user, const std::string& secret, std::string* error) {
  if (user.empty() || user.find_first_of("@/ \"'") != std::string::npos) {
    setError(error, "not a user name: " + user);
    return false;
  }
  return console({"user", "create", user + "@" + options_.domain, secret}, nullptr, error);
}

// Needs a running server, like registerAccount(): with none it returns false and says so in
// `error`.
bool ProsodyServer::removeAccount(const std::string& user, std::string* error) {
  return console({"user", "delete", user + "@" + options_.domain}, nullptr, error);
}

}  // namespace messaging
