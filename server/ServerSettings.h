#pragma once
#include <string>

// Deployment values of the server layer, read from the settings file loaded at start-up.
class ServerSettings {
 public:
  // The service's default API host (with its port, without scheme) and the scheme to reach it.
  static std::string defaultApiHost();
  static std::string apiScheme();
  // The API host in use: the one the settings store holds, else the default.
  static std::string currentApiHost();
  // Shared with the service: the request signature's salt, the text cipher's key.
  static std::string requestSalt();
  static std::string desKey();
  // Salt of the random token.
  static std::string tokenSalt();
  // Keychain names: the device identifier's service and item-key prefixes, the password's service.
  static std::string deviceIdService();
  static std::string deviceIdItemKey();
  static std::string passwordService();
};
