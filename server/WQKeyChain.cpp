#include "server/WQKeyChain.h"

#include "foundation/ValueExtensions.h"
#include "sys/Json.h"
#include "sys/Keychain.h"

bool WQKeyChain::save(const std::string& service, const sys::Json& object) {
  const auto bytes = toData(object);
  sys::Keychain::remove(service, service);
  return sys::Keychain::set(service, service, std::string(bytes.begin(), bytes.end()));
}

std::optional<sys::Json> WQKeyChain::load(const std::string& service) {
  auto bytes = sys::Keychain::get(service, service);
  if (!bytes) return std::nullopt;
  return toObj(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
}

void WQKeyChain::deleteItem(const std::string& service) { sys::Keychain::remove(service, service); }
