/*
 * Converts JSON values to and from archive bytes, query text and printed JSON, and holds an
 * object's attached dictionary.
 */
#include "foundation/ValueExtensions.h"

#include "sys/Json.h"
#include "sys/Text.h"

bool isChinese(std::string_view text) { return sys::regexMatches(text, "(^[一-龥]+$)"); }
std::vector<std::uint8_t> toData(const sys::Json& value) {
  // CBOR keeps every JSON kind and the key order of the value it is given.
  return sys::Json::to_cbor(value);
}

std::optional<sys::Json> toObj(const std::vector<std::uint8_t>& data) {
  // The archive must fill the data exactly, and errors give a discarded value, not an exception.
  // An archived null is still a value.
  sys::Json value = sys::Json::from_cbor(data, true, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string toUrlString(const sys::Json& dictionary) {
  std::string out;
  if (!dictionary.is_object()) return out;
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    if (!out.empty()) out += '&';
    out += it.key() + "=" + sys::describe(it.value());
  }
  return out;
}

std::string toJSONString(const sys::Json& dictionary) {
  // Invalid UTF-8 is replaced with U+FFFD; the default handling would throw.
  return dictionary.dump(2, ' ', false, sys::Json::error_handler_t::replace);
}

void ZQVExtraInfo::setExtraInfo(const sys::Json* info) {
  // The dictionary is copied, so later changes to the caller's don't show here. Null removes it.
  extraInfo_ = info ? std::make_shared<const sys::Json>(*info) : nullptr;
}
