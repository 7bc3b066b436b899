#pragma once
// UTF-8 to and from ICU's UTF-16 strings, for the few files that talk to ICU directly.
#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

inline icu::UnicodeString toUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace sys
