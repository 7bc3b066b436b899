/*
 * Keeps secrets as entries in a JSON object's "items" list. Each call locks, builds an Items that
 * loads the list afresh (empty when neither file nor backup is usable), and looks the entry up by
 * service and account; a change writes the whole list back.
 */
#include "sys/Keychain.h"

#include <mutex>

#include "sys/Crypto.h"
#include "sys/DurableFile.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"

namespace sys {

namespace {

// Held from load to save, so two threads cannot overwrite each other's changes.
std::mutex gKeychainMutex;

bool isItemList(const std::string& content) {
  const Json parsed = Json::parse(content, nullptr, false);
  return !parsed.is_discarded() && parsed.is_object() && parsed.contains("items") && parsed["items"].is_array();
}

// The keychain file as loaded, with the file object that knows its last good content.
struct Items {
  DurableFile file{Sandbox::system() / Keychain::fileName(), 0600};
  Json items = Json::array();

  Items() {
    // This parse may throw, but isItemList() has already accepted the content.
    if (auto content = file.load(isItemList)) items = Json::parse(*content)["items"];
  }

  Json::iterator find(const std::string& service, const std::string& account) {
    for (auto it = items.begin(); it != items.end(); ++it) {
      // is_object() comes first because value() throws on other kinds.
      if (it->is_object() && it->value("service", "") == service && it->value("account", "") == account) return it;
    }
    return items.end();
  }

  // By default dump() throws on invalid UTF-8; `replace` substitutes such bytes.
  bool save() { return file.save(Json{{"items", items}}.dump(-1, ' ', false, Json::error_handler_t::replace)); }
};

}  // namespace

bool Keychain::set(const std::string& service, const std::string& account, const std::string& value) {
  std::lock_guard lock(gKeychainMutex);
  Items store;
  // Base64 lets arbitrary bytes sit in JSON text.
  const std::string encoded = base64Encode(value);
  if (auto it = store.find(service, account); it != store.items.end()) {
    (*it)["value"] = encoded;
  } else {
    store.items.push_back(Json{{"service", service}, {"account", account}, {"value", encoded}});
  }
  return store.save();
}

std::optional<std::string> Keychain::get(const std::string& service, const std::string& account) {
  std::lock_guard lock(gKeychainMutex);
  Items store;
  auto it = store.find(service, account);
  // An entry without a string value counts as absent.
  if (it == store.items.end() || !it->contains("value") || !(*it)["value"].is_string()) return std::nullopt;
  return base64Decode((*it)["value"].get<std::string>());
}

bool Keychain::remove(const std::string& service, const std::string& account) {
  std::lock_guard lock(gKeychainMutex);
  Items store;
  auto it = store.find(service, account);
  if (it == store.items.end()) return false;
  store.items.erase(it);
  return store.save();
}

}  // namespace sys
