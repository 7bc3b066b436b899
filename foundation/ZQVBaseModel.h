#pragma once
#include <string_view>

#include "sys/JsonFwd.h"

// Base of the app's data models. Models copy every key of a reply by hand; these helpers make a
// missing key harmless. A "missing" value is a null pointer (or an absent key); a JSON null is a
// value of its own and passes through unchanged, as the server sent it.
class ZQVBaseModel {
 public:
  virtual ~ZQVBaseModel() = default;

  // Missing -> "", a text or a number -> its text form, anything else unchanged.
  static sys::Json convertToString(const sys::Json* value);
  // Missing -> [], an array -> a copy, anything else unchanged.
  static sys::Json convertToArray(const sys::Json* value);
  // Missing -> {}, an object -> a copy, anything else unchanged.
  static sys::Json convertToDictionary(const sys::Json* value);

  // The same, for the value under `key` of a dictionary (a non-dictionary has no keys).
  static sys::Json convertToString(const sys::Json& dictionary, std::string_view key);
  static sys::Json convertToArray(const sys::Json& dictionary, std::string_view key);
  static sys::Json convertToDictionary(const sys::Json& dictionary, std::string_view key);
};
