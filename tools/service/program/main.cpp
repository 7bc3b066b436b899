// vavo-service: the fake service on a loopback port, serving the demo data set.
//
//   vavo-service --demo tools/demo --port 8765 [--config config/settings.example.json] [--quiet]
//                [--messaging FOLDER [--messaging-port N]]
//
// Each request is written on one line of standard output (method, path, HTTP status, and the
// reply's "result" and "msg"), unless --quiet. With --messaging it starts a messaging server of its
// own (Prosody, its data in FOLDER) and keeps it as a back end does: the demo's accounts, groups,
// friends and conversations on it from the start, each new account with a secret of its own, every
// change of a group's members told to it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "tools/messaging/ProsodyServer.h"
#include "tools/service/DemoAccounts.h"
#include "tools/service/FakeService.h"
#include "tools/service/SpokenRoute.h"
#include "tools/service/messaging/DemoMessaging.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "%s\nusage: vavo-service [--demo FOLDER] [--port N] [--config SETTINGS.json] [--quiet]\n"
               "                    [--messaging FOLDER [--messaging-port N]]\n"
               "  --demo            folder with api/<path>.json replies and files/<path> downloads\n"
               "  --port            port on 127.0.0.1 (default 8765, 0 = any free port)\n"
               "  --config          settings file whose \"requestSalt\" signs requests (default: the example)\n"
               "  --quiet           no line per request\n"
               "  --messaging       start a messaging server with its data in FOLDER (a new or empty one)\n"
               "                    and keep the demo's people on it (needs --demo)\n"
               "  --messaging-port  its client port on 127.0.0.1 (default 0, any free port)\n",
               why);
  return 2;
}

// One line about a request and its answer: "POST /00/1 200 result=0 帐号或密码错误".
void logAnswer(const fake::Request& request, const fake::Reply& reply) {
  std::string line = request.method + " " + request.path + " " + std::to_string(reply.status);
  if (reply.contentType.rfind("application/json", 0) == 0) {
    const auto json = sys::Json::parse(reply.body, nullptr, false);
    if (json.is_object()) {
      if (auto result = json.find("result"); result != json.end())
        line += " result=" + (result->is_string() ? result->get<std::string>() : result->dump());
      if (auto msg = json.find("msg"); msg != json.end() && msg->is_string() && !msg->get<std::string>().empty())
        line += " " + msg->get<std::string>();
    }
  } else if (reply.dropConnection) {
    line += " (dropped)";
  } else {
    line += " " + std::to_string(reply.body.size()) + " bytes";
  }
  // Lines of the service's threads are written whole.
  static std::mutex writing;
  std::lock_guard lock(writing);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  fake::FakeService::Options options;
  options.port = 8765;
  options.keepAliveSeconds = 5;
  bool quiet = false;
  std::filesystem::path messagingFolder;
  int messagingPort = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quiet") {
      quiet = true;
      continue;
    }
    if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
    const std::string value = argv[++i];
    if (arg == "--demo") {
      options.demoFolder = value;
    } else if (arg == "--port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (!end || *end || port < 0 || port > 65535) return usage("--port takes a number from 0 to 65535");
      options.port = static_cast<int>(port);
    } else if (arg == "--config") {
      options.settingsFile = value;
    } else if (arg == "--messaging") {
      messagingFolder = value;
    } else if (arg == "--messaging-port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (!end || *end || port < 0 || port > 65535) return usage("--messaging-port takes a number from 0 to 65535");
      messagingPort = static_cast<int>(port);
    } else {
      return usage(("unknown option " + arg).c_str());
    }
  }

  if (!messagingFolder.empty() && options.demoFolder.empty()) return usage("--messaging needs --demo");
  std::error_code unreadable;
  if (!messagingFolder.empty() && std::filesystem::exists(messagingFolder) &&
      !std::filesystem::is_empty(messagingFolder, unreadable))
    // The service's own state starts afresh at each run; the server's must too.
    return usage("--messaging takes a new or empty folder");
  // The messaging server starts before the signals are blocked: it would inherit the mask and
  // not hear the service stop it.
  std::unique_ptr<messaging::ProsodyServer> messagingServer;
  if (!messagingFolder.empty()) {
    messaging::ProsodyOptions serverOptions;
    serverOptions.folder = messagingFolder;
    serverOptions.clientPort = messagingPort;
    serverOptions.admins = {fake::DemoMessaging::adminUser() + "@" + serverOptions.domain};
    std::string error;
    messagingServer = messaging::ProsodyServer::start(serverOptions, &error);
    if (!messagingServer) {
      std::fprintf(stderr, "vavo-service: no messaging server: %s\n", error.c_str());
      return 1;
    }
  }

  // Signals are taken by sigwait below; the service's threads inherit the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  if (!quiet) options.onAnswer = logAnswer;
  fake::FakeService service(options);
  std::shared_ptr<fake::DemoMessaging> demoMessaging;
  if (!service.start()) {
    std::fprintf(stderr, "vavo-service: %s\n", service.startError().c_str());
    return 1;
  }
  // Spoken answers are kept, served and graded as they come.
  if (!options.demoFolder.empty()) {
    fake::SpokenRoute::Options spoken;
    spoken.demoFolder = options.demoFolder;
    fake::SpokenRoute::install(service, spoken);
    // Accounts are made and changed as the app asks, for as long as the service runs. They answer
    // homework handed in ("/001/14/4", "/001/13/4") themselves, so that the children's lists and the
    // homework's details have it done.
    fake::DemoAccounts::Options accounts;
    accounts.demoFolder = options.demoFolder;
    if (messagingServer) {
      std::string error;
      fake::DemoMessaging::Options told;
      told.host = messagingServer->host();
      told.port = messagingServer->clientPort();
      told.domain = messagingServer->domain();
      told.chatFolder = options.demoFolder / "chat";
      told.service = &service;
      told.registerAccount = [server = messagingServer.get()](const std::string& user, const std::string& secret,
                                                                std::string* why) {
        return server->registerAccount(user, secret, why);
      };
      told.problem = [](const std::string& what) { std::fprintf(stderr, "vavo-service: messaging: %s\n", what.c_str()); };
      demoMessaging = fake::DemoMessaging::create(told, &error);
      if (!demoMessaging) {
        std::fprintf(stderr, "vavo-service: the messaging server refuses the service: %s\n", error.c_str());
        service.stop();
        return 1;
      }
      accounts.messaging = demoMessaging;
    }
    auto demo = fake::DemoAccounts::install(service, accounts);
    if (demoMessaging) {
      std::string error;
      if (!demoMessaging->start(demo->groups(), &error)) {
        std::fprintf(stderr, "vavo-service: the demo cannot be put on the messaging server: %s\n", error.c_str());
        service.stop();
        return 1;
      }
    }
    std::printf("vavo-service: the demo's picture code is %s, its SMS code %s\n", accounts.pictureCode.c_str(),
                accounts.smsCode.c_str());
  }
  if (messagingServer) {
    // Where the two listen, one line each, for scripts and people to point the app at.
    std::printf("service: %s\nmessaging: %s:%d domain %s\n", service.url().c_str(), messagingServer->host().c_str(),
                messagingServer->clientPort(), messagingServer->domain().c_str());
  } else {
    std::printf("vavo-service listening on %s%s%s\n", service.url().c_str(),
                options.demoFolder.empty() ? "" : ", demo data from ", options.demoFolder.string().c_str());
  }
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  if (demoMessaging) demoMessaging->stop();
  service.stop();
  if (messagingServer) messagingServer->stop();
  return 0;
}
