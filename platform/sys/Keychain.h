#pragma once
#include <optional>
#include <string>

namespace sys {

// Generic-password items (service, account -> value bytes), as the platform's keychain keeps them:
// in one file under Sandbox::system() readable by the owner only (0600), so items outlive a
// removal of the app's data. Safe to call from any thread. The file is read on every call, so
// items follow the sandbox that is set up at the time.
class Keychain {
 public:
  // Adds the item or replaces its value. False when it could not be stored.
  static bool set(const std::string& service, const std::string& account, const std::string& value);
  static std::optional<std::string> get(const std::string& service, const std::string& account);
  // False when there was no such item or the change could not be stored.
  static bool remove(const std::string& service, const std::string& account);

  // Where the items are kept.
  static std::string fileName() { return "keychain.json"; }
};

}  // namespace sys
