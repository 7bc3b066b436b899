#pragma once
#include <optional>
#include <string>

#include "sys/JsonFwd.h"

// A small keychain store: one generic-password item per service name (service and account both
// the name, readable after the first unlock), holding one archived value.
class WQKeyChain {
 public:
  // The item's query: "class" (generic password), "service", "account" and "accessible".
  static sys::Json getKeychainQuery(const std::string& service);
  // Replaces the item's value with the archived object; false when it could not be stored.
  static bool save(const std::string& service, const sys::Json& object);
  // The object, or nothing when there is no item or its data is no archive (which is logged).
  static std::optional<sys::Json> load(const std::string& service);
  static void deleteItem(const std::string& service);
};
