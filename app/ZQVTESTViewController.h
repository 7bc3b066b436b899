#pragma once
#include <string>

// Which API host the app talks to.
class ZQVTESTViewController {
 public:
  // Asks the service's default host ("/07/1") and stores the host it names. Nothing waits for it:
  // requests sent before the answer use the stored or the default host.
  static void setAppDefaultConfigsWithDeveloper();
  // A host name or IPv4 address with an optional port ("api.example.com", "10.0.0.2:8080"), and
  // nothing else: no scheme, user, path, query or blank.
  static bool isPlainHost(const std::string& text);
};
