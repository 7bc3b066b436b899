/*
 * Reads values from the configuration at each call and keeps none here. Only the API host can be
 * overridden, by the address in the user defaults.
 */
#include "server/ServerSettings.h"

#include "server/ZQVUserDefaults.h"
#include "sys/Config.h"

std::string ServerSettings::defaultApiHost() { return sys::Config::string("apiHost"); }
std::string ServerSettings::apiScheme() { return sys::Config::string("apiScheme", "http"); }

// An empty stored address counts as none, so it falls back to the default host; a changed address
// takes effect at the next call.
std::string ServerSettings::currentApiHost() {
  auto stored = ZQVUserDefaults::serverAddress();
  return stored && !stored->empty() ? *stored : defaultApiHost();
}

std::string ServerSettings::requestSalt() { return sys::Config::string("requestSalt"); }
std::string ServerSettings::desKey() { return sys::Config::string("desKey"); }
std::string ServerSettings::tokenSalt() { return sys::Config::string("tokenSalt"); }
std::string ServerSettings::deviceIdService() { return sys::Config::string("keychainDeviceIdService"); }
std::string ServerSettings::deviceIdItemKey() { return sys::Config::string("keychainDeviceIdItemKey"); }
std::string ServerSettings::passwordService() { return sys::Config::string("keychainPasswordService"); }
