#include "foundation/ValueExtensions.h"

#include <unicode/unistr.h>

#include "foundation/ValueText.h"
#include "sys/Json.h"

bool isChinese(std::string_view text) {
  // The whole text, at least one character, each one of U+4E00..U+9FA5.
  if (text.empty()) return false;
  const icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    if (c < 0x4E00 || c > 0x9FA5) return false;
    i += U16_LENGTH(c);
  }
  return true;
}

std::vector<std::uint8_t> toData(const sys::Json& value) {
  // CBOR keeps every JSON kind and the key order of the value it is given.
  return sys::Json::to_cbor(value);
}

std::optional<sys::Json> toObj(const std::vector<std::uint8_t>& data) {
  sys::Json value = sys::Json::from_cbor(data, true, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string toUrlString(const sys::Json& dictionary) {
  std::string out;
  if (!dictionary.is_object()) return out;
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    if (!out.empty()) out += '&';
    out += it.key() + "=" + valueText(it.value());
  }
  return out;
}

std::string toJSONString(const sys::Json& dictionary) {
  return dictionary.dump(2, ' ', false, sys::Json::error_handler_t::replace);
}

void ZQVExtraInfo::setExtraInfo(const sys::Json* info) {
  extraInfo_ = info ? std::make_shared<const sys::Json>(*info) : nullptr;
}
