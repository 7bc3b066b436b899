#pragma once
#include <optional>

#include "sys/JsonFwd.h"

// The stored "data" object of the last sign-in. Its secrets (the password digest, children's
// plain passwords, the messaging secret) go to the keychain; the rest to the settings store, so
// no password sits in plain settings. Reading puts the two back together.
class StoredSignIn {
 public:
  static void save(const sys::Json& data);
  static std::optional<sys::Json> load();
  static void remove();
};
