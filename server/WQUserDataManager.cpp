/*
 * Provides a lasting identifier from two stores, trying the settings store first and the keychain
 * second. When neither has one, a new identifier is hashed from the app id, a random number, the
 * time and the advertising identifier, saved to the keychain and then copied to the settings.
 */
#include "server/WQUserDataManager.h"

#include <random>

#include "foundation/ZQVCustomExtra.h"
#include "server/ServerSettings.h"
#include "server/WQKeyChain.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"

namespace {
constexpr const char* kDefaultsKey = "UniqueIdentificationToDefaults";
}

std::string WQUserDataManager::serviceName() { return ServerSettings::deviceIdService() + ZQVCustomExtra::getAppId(); }
std::string WQUserDataManager::itemKey() { return ServerSettings::deviceIdItemKey() + ZQVCustomExtra::getAppId(); }

std::optional<std::string> WQUserDataManager::readUniqueIdentification() {
  if (auto mirrored = uniqueIdentificationToDefaults()) return mirrored;
  auto identifier = checkUniqueIdentification();
  if (!identifier) {
    saveUniqueIdentification();
    // Read back rather than taken from the save, whose result is not reported: an identifier the
    // keychain did not keep is never mirrored.
    identifier = checkUniqueIdentification();
    if (!identifier) return std::nullopt;
  }
  saveUniqueIdentificationToDefaults(*identifier);
  return identifier;
}

std::optional<std::string> WQUserDataManager::uniqueIdentificationToDefaults() {
  return sys::UserDefaults::standard().stringForKey(kDefaultsKey);
}

void WQUserDataManager::saveUniqueIdentificationToDefaults(const std::string& identifier) {
  auto& defaults = sys::UserDefaults::standard();
  defaults.setObject(identifier, kDefaultsKey);
  defaults.synchronize();
}

std::optional<std::string> WQUserDataManager::checkUniqueIdentification() {
  auto item = WQKeyChain::load(serviceName());
  // An item of another shape counts as no identifier, which makes readUniqueIdentification write a
  // new one over it.
  if (!item || !item->is_object()) return std::nullopt;
  auto it = item->find(itemKey());
  if (it == item->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

void WQUserDataManager::saveUniqueIdentification() {
  const std::string idfa = ZQVCustomExtra::getIdfa();
  // Nothing is stored here, so readUniqueIdentification returns nothing and a later call can try
  // again.
  if (idfa.empty()) return;
  // One engine per thread, seeded once, because std::mt19937 must not be shared between threads
  // without a lock.
  static thread_local std::mt19937 engine{std::random_device{}()};
  const std::string r = std::to_string(engine() % 1000);
  const std::string t = sys::formatF(sys::now() * 1000.0);
  const std::string identifier = sys::md5Hex(ZQVCustomExtra::getAppId() + r + t + idfa);
  WQKeyChain::save(serviceName(), sys::Json{{itemKey(), identifier}});
}

// Clears the keychain item alone; a mirrored copy stays in the settings and
// readUniqueIdentification keeps returning it.
void WQUserDataManager::deleteUniqueIdentification() { WQKeyChain::deleteItem(serviceName()); }
