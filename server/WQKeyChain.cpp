/*
 * Stores one JSON value per service name in the system keychain, encoded as bytes on the way in
 * and decoded from CBOR on the way out. Saving, loading and deleting derive the item's name from
 * the same query, so they address the same entry.
 */
#include "server/WQKeyChain.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "foundation/ValueExtensions.h"
#include "sys/Json.h"
#include "sys/Keychain.h"

namespace {

struct ItemName {
  std::string service, account;
};

// Takes just the two naming fields; the query's "class" and "accessible" are not passed on to the
// keychain calls.
ItemName itemOf(const sys::Json& query) { return {query["service"], query["account"]}; }

}  // namespace

sys::Json WQKeyChain::getKeychainQuery(const std::string& service) {
  return {{"class", "genericPassword"}, {"service", service}, {"account", service}, {"accessible", "afterFirstUnlock"}};
}

bool WQKeyChain::save(const std::string& service, const sys::Json& object) {
  const auto item = itemOf(getKeychainQuery(service));
  const auto bytes = toData(object);
  // The earlier item goes first, so set starts from an empty place; its answer alone is returned.
  sys::Keychain::remove(item.service, item.account);
  return sys::Keychain::set(item.service, item.account, std::string(bytes.begin(), bytes.end()));
}

std::optional<sys::Json> WQKeyChain::load(const std::string& service) {
  const auto item = itemOf(getKeychainQuery(service));
  auto bytes = sys::Keychain::get(item.service, item.account);
  if (!bytes) return std::nullopt;
  try {
    // The archive toData writes, read back with the reason when it is none.
    return sys::Json::from_cbor(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Unarchive of %s failed: %s\n", service.c_str(), e.what());
    // Callers get the same answer for undecodable bytes as for a missing item.
    return std::nullopt;
  }
}

void WQKeyChain::deleteItem(const std::string& service) {
  const auto item = itemOf(getKeychainQuery(service));
  sys::Keychain::remove(item.service, item.account);
}
