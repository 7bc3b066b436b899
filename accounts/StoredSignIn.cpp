/*
 * Splits the sign-in object into a plain part for the settings store and a secrets object for the
 * keychain, and merges the two on loading. The secrets object carries the user's id, which must
 * equal the plain part's before anything is merged. Children are matched by their position in
 * genearChilds, not by id, so both lists have to keep the same order.
 */
#include "accounts/StoredSignIn.h"

#include "server/ServerSettings.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "sys/Keychain.h"

namespace {

constexpr const char* kSecretsAccount = "signInSecrets";
// A key not listed here stays in the plain part and so lands in the settings store; a new secret
// field has to be added to this list.
constexpr const char* kSecretKeys[] = {"password", "passwordPlaintext", "imPassword"};

// Moves the secret keys of `user` into `secrets`.
void takeSecrets(sys::Json& user, sys::Json& secrets) {
  if (!user.is_object()) return;
  for (const char* key : kSecretKeys) {
    auto it = user.find(key);
    if (it == user.end()) continue;
    secrets[key] = *it;
    user.erase(it);
  }
}

void putSecrets(sys::Json& user, const sys::Json& secrets) {
  if (!user.is_object() || !secrets.is_object()) return;
  for (const auto& [key, value] : secrets.items()) user[key] = value;
}

}  // namespace

void StoredSignIn::save(const sys::Json& data) {
  // The split works on a copy because taking the secrets erases keys, and the caller's object must
  // keep them.
  sys::Json plain = data;
  sys::Json secrets = {{"userId", data.is_object() ? data.value("userId", sys::Json()) : sys::Json()},
                       {"user", sys::Json::object()},
                       {"children", sys::Json::array()}};
  takeSecrets(plain, secrets["user"]);
  if (plain.is_object() && plain.contains("genearChilds") && plain["genearChilds"].is_array()) {
    for (auto& child : plain["genearChilds"]) {
      sys::Json childSecrets = sys::Json::object();
      takeSecrets(child, childSecrets);
      // Pushed even when the child had no secrets, to keep the positions aligned. If only the
      // second of two children has a password, the array is an empty object followed by one
      // holding that password.
      secrets["children"].push_back(childSecrets);
    }
  }
  sys::Keychain::set(ServerSettings::passwordService(), kSecretsAccount, secrets.dump());
  ZQVUserDefaults::setUserInformation(plain);
}

std::optional<sys::Json> StoredSignIn::load() {
  auto data = ZQVUserDefaults::userInformation();
  if (!data || !data->is_object()) return data;
  auto text = sys::Keychain::get(ServerSettings::passwordService(), kSecretsAccount);
  if (!text) return data;
  // With exceptions turned off, broken text parses to a discarded value. That is not an object, so
  // the check below returns the plain part alone.
  const sys::Json secrets = sys::Json::parse(*text, nullptr, false);
  // Secrets of another user (the data was replaced without them) are not mixed in.
  if (!secrets.is_object() || secrets.value("userId", sys::Json()) != data->value("userId", sys::Json())) return data;
  putSecrets(*data, secrets.value("user", sys::Json::object()));
  const sys::Json children = secrets.value("children", sys::Json::array());
  if (data->contains("genearChilds") && (*data)["genearChilds"].is_array() && children.is_array()) {
    auto& list = (*data)["genearChilds"];
    // Stops at the shorter list, so a child without a stored entry is left as it was read.
    for (size_t i = 0; i < list.size() && i < children.size(); ++i) putSecrets(list[i], children[i]);
  }
  return data;
}

void StoredSignIn::remove() {
  ZQVUserDefaults::removeUserInformation();
  sys::Keychain::remove(ServerSettings::passwordService(), kSecretsAccount);
}
