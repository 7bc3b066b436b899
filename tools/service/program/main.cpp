// vavo-service: the fake service on a loopback port, serving the demo data set.
//
//   vavo-service --demo tools/demo --port 8765 [--config config/settings.example.json]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/service/FakeService.h"
#include "tools/service/SpokenRoute.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "%s\nusage: vavo-service [--demo FOLDER] [--port N] [--config SETTINGS.json]\n"
               "  --demo    folder with api/<path>.json replies and files/<path> downloads\n"
               "  --port    port on 127.0.0.1 (default 8765, 0 = any free port)\n"
               "  --config  settings file whose \"requestSalt\" signs requests (default: the example)\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fake::FakeService::Options options;
  options.port = 8765;
  options.keepAliveSeconds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
    } else {
      return usage(("unknown option " + arg).c_str());
    }
  }

  // Signals are taken by sigwait below; the service's threads inherit the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  fake::FakeService service(options);
  if (!service.start()) {
    std::fprintf(stderr, "vavo-service: %s\n", service.startError().c_str());
    return 1;
  }
  // Spoken answers are kept, served and graded as they come.
  if (!options.demoFolder.empty()) {
    fake::SpokenRoute::Options spoken;
    spoken.demoFolder = options.demoFolder;
    fake::SpokenRoute::install(service, spoken);
  }
  std::printf("vavo-service listening on %s%s%s\n", service.url().c_str(),
              options.demoFolder.empty() ? "" : ", demo data from ", options.demoFolder.string().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  service.stop();
  return 0;
}
