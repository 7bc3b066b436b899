/*
 * Provides text helpers over UTF-8 strings whose positions are counted in UTF-16 units, alongside
 * lenient number parsing, JSON description, percent coding, MD5, regular expressions, pinyin and
 * locale-aware sorting. Offsets are turned into byte positions by one walker, forEachCharacter(),
 * while breaks, patterns and transliteration go through ICU strings. Costly objects
 * (transliterator, collators, digest context, pinyin readings) are cached per thread, so pointers
 * to them must stay on the thread that got them. When an ICU object cannot be made, the functions
 * fall back to a simpler result instead of throwing.
 */
#include "sys/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/regex.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

#include "sys/Crypto.h"
#include "sys/CryptoLibrary.h"
#include "sys/IcuString.h"
#include "sys/Json.h"

namespace sys {

namespace {

// --- UTF-8 walking ---

// Byte offset of each UTF-16 boundary: walks `text` and calls `fn(byteOffset, utf16Offset,
// units)` for each character before it is consumed. Invalid bytes count as one unit (U+FFFD).
template <typename Fn>
void forEachCharacter(std::string_view text, Fn&& fn) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  std::size_t units = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c = 0;
    // Moves i past the character, by at least one byte, so the loop ends even on broken input.
    // Ill-formed bytes give a negative c, which the next line counts as one unit.
    U8_NEXT(s, i, length, c);
    const std::size_t width = (c >= 0x10000) ? 2 : 1;
    // A false from the callback ends the walk, so a search need not read the rest of the text.
    if (!fn(static_cast<std::size_t>(start), units, width)) return;
    units += width;
  }
}

// Byte offset of the UTF-16 offset `at`; inside a pair it moves to the pair's end when `roundUp`,
// else to its start. Past the end gives the text's size.
std::size_t byteOffset(std::string_view text, std::size_t at, bool roundUp) {
  // Stays in force when the walk ends without reaching the offset.
  std::size_t result = text.size();
  forEachCharacter(text, [&](std::size_t byte, std::size_t unit, std::size_t width) {
    // In "a😀b" the characters start at units 0, 1 and 3 and at bytes 0, 1 and 5. Offset 2 lies
    // inside the pair: rounding up passes over it and stops here at byte 5.
    if (unit >= at) {
      result = byte;
      return false;
    }
    // Rounding down for the same offset 2 stops at the emoji, since 1 + 2 > 2, and gives byte 1.
    if (unit + width > at && !roundUp) {  // `at` falls inside this character
      result = byte;
      return false;
    }
    return true;
  });
  return result;
}

// Byte range of a UTF-16 range, trimmed to whole characters.
std::pair<std::size_t, std::size_t> byteRange(std::string_view text, std::size_t location, std::size_t length) {
  // Saturates instead of wrapping, so a huge length means "to the end of the text".
  const std::size_t end = location > SIZE_MAX - length ? SIZE_MAX : location + length;
  // The start rounds up and the end rounds down, so a pair that is cut by either edge is left out
  // whole.
  const std::size_t from = byteOffset(text, location, true);
  // A range that lies inside one pair would end before it starts: location 2, length 0 in "a😀b"
  // gives 5 and 1. Taking the larger makes it empty, and callers can subtract without underflow.
  const std::size_t to = std::max(from, byteOffset(text, end, false));
  return {from, to};
}

// --- "%@" ---

bool needsQuotes(const std::string& s) {
  if (s.empty()) return true;
  return std::any_of(s.begin(), s.end(), [](char c) {
    // std::isalnum is undefined for negative values, hence the cast. The 0x80 test keeps non-ASCII
    // bytes quoted whatever the C locale says.
    const auto u = static_cast<unsigned char>(c);
    return !(std::isalnum(u) && u < 0x80) && c != '_';
  });
}

std::string quoted(const std::string& s) {
  if (!needsQuotes(s)) return s;
  std::string out = "\"";
  for (char c : s) {
    // Escapes quotes and backslashes; a newline is written as two characters, so a quoted string
    // stays on one line.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string shortestDouble(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  // Without a precision, to_chars writes the shortest digits that read back as the same double:
  // 0.1 gives "0.1" and 2.0 gives "2". It writes no terminator, so the returned end pointer sets
  // the length.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Appends to out and recurses with depth + 1 for elements. A string is quoted only when nested, so
// a top-level string comes out unchanged.
void describeInto(std::string& out, const Json& value, int depth, bool nested) {
  const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
  const std::string inner(static_cast<std::size_t>(depth + 1) * 4, ' ');
  switch (value.type()) {
    case Json::value_t::null:
      out += "<null>";
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "1" : "0";
      return;
    case Json::value_t::number_integer:
      out += std::to_string(value.get<long long>());
      return;
    case Json::value_t::number_unsigned:
      out += std::to_string(value.get<unsigned long long>());
      return;
    case Json::value_t::number_float:
      out += shortestDouble(value.get<double>());
      return;
    case Json::value_t::string:
      out += nested ? quoted(value.get_ref<const std::string&>()) : value.get_ref<const std::string&>();
      return;
    case Json::value_t::array: {
      out += "(\n";
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        describeInto(out, element, depth + 1, true);
      }
      // An element leaves its line open so that a comma can follow; the break is added here only
      // if there was one. An empty array at depth 0 gives "(", a line break and ")".
      out += (first ? "" : "\n") + indent + ")";
      return;
    }
    case Json::value_t::object: {
      out += "{\n";
      for (const auto& [key, element] : value.items()) {
        out += inner + quoted(key) + " = ";
        describeInto(out, element, depth + 1, true);
        // Unlike array elements, each entry closes its own line, the last one included.
        out += ";\n";
      }
      out += indent + "}";
      return;
    }
    case Json::value_t::binary:
      out += "{length = " + std::to_string(value.get_binary().size()) + "}";
      return;
    case Json::value_t::discarded:
      out += "(null)";
      return;
  }
}

// --- Leading numbers ---

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view skipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  return text.substr(i);
}

// Reads an optional sign and the digits after it, and ignores whatever follows: "12abc" gives 12,
// and text without leading digits gives 0. Values out of range stop at the type's limit.
template <typename Int>
Int leadingInteger(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Accumulate towards the sign so the most negative value is reachable without overflow.
  Int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    if (negative) {
      // Tests before multiplying, as signed overflow is undefined. For a 32-bit int at -214748364,
      // digit 8 gives the bound -214748364 and passes, reaching the minimum exactly; digit 9 gives
      // -214748363 and returns the minimum.
      if (value < (std::numeric_limits<Int>::min() + digit) / 10) return std::numeric_limits<Int>::min();
      value = value * 10 - digit;
    } else {
      // The mirror case: at 214748364, digit 8 gives the bound 214748363, so "2147483648" returns
      // 2147483647.
      if (value > (std::numeric_limits<Int>::max() - digit) / 10) return std::numeric_limits<Int>::max();
      value = value * 10 + digit;
    }
  }
  return value;
}

// What a decimal number too large or too small for a double becomes: infinity or zero, told apart
// by the position of its first significant digit.
double outOfRangeMagnitude(std::string_view number) {
  long long exponent = 0;
  const std::size_t e = number.find_first_of("eE");
  if (e != std::string_view::npos) {
    // The clamp keeps the sum with the digit position below from overflowing, however long the
    // written exponent is.
    exponent = std::clamp(leadingInteger<long long>(number.substr(e + 1)), -1'000'000'000LL, 1'000'000'000LL);
  }
  const std::string_view mantissa = number.substr(0, e);
  // Without a point, the point counts as standing after the last digit.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t firstSignificant = mantissa.find_first_of("123456789");
  if (firstSignificant == std::string_view::npos) return 0;
  // Position p means the mantissa is 0.d… times ten to the p, with d not zero: "123" gives 3 and
  // "0.001" gives -2.
  const long long position = firstSignificant < point ? static_cast<long long>(point - firstSignificant)
                                                      : -static_cast<long long>(firstSignificant - point - 1);
  // The caller already knows the number does not fit, so the sign of the sum decides: "1e400"
  // gives 401 and infinity, "1e-400" gives -399 and zero.
  return position + exponent > 0 ? HUGE_VAL : 0.0;
}

// --- ICU objects, one per thread (they are not safe to share while in use) ---

icu::Transliterator* pinyinTransliterator() {
  // Han-Latin writes tone marks and "ü"; "ü" in any tone becomes "v" before the marks go.
  thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    // The order matters. NFC joins letter and tone mark into the single characters that the ü sets
    // list, and Latin-ASCII would turn ü into a plain u if it ran before them. 女 goes from "nǚ" to
    // "nv" to "NV".
    const icu::UnicodeString rules = icu::UnicodeString::fromUTF8(
        "::Han-Latin; ::NFC; [üǖǘǚǜ] > v; [ÜǕǗǙǛ] > V; ::Latin-ASCII; ::Upper;");
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createFromRules("vavo-pinyin", rules, UTRANS_FORWARD, parseError, status));
    // A failure is kept as null for the rest of the thread, so callers must check the pointer and
    // creation is not tried again.
    return U_SUCCESS(status) ? std::move(t) : nullptr;
  }();
  return transliterator.get();
}

// Returns a collator owned by the thread's map, or null if ICU could not make one for the locale.
// The pointer stays valid as further locales are added, because map nodes do not move.
icu::Collator* collator(const std::string& locale) {
  thread_local std::map<std::string, std::unique_ptr<icu::Collator>> collators;
  auto it = collators.find(locale);
  if (it == collators.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status)) c.reset();
    it = collators.emplace(locale, std::move(c)).first;
  }
  return it->second.get();
}

// The matcher refers to text without copying it, so text must outlive the matcher and stay
// unchanged. A pattern that does not compile gives null.
std::unique_ptr<icu::RegexMatcher> makeMatcher(const icu::UnicodeString& text, std::string_view pattern) {
  UErrorCode status = U_ZERO_ERROR;
  auto matcher = std::make_unique<icu::RegexMatcher>(toUnicode(pattern), text, 0, status);
  if (U_FAILURE(status)) return nullptr;
  return matcher;
}

}  // namespace

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  forEachCharacter(text, [&](std::size_t, std::size_t, std::size_t width) {
    units += width;
    return true;
  });
  return units;
}

std::string utf16Substring(std::string_view text, std::size_t location, std::size_t length) {
  // Half a pair is dropped: for "a😀b", location 1 with length 1 gives an empty string, and length
  // 2 gives the emoji.
  const auto [from, to] = byteRange(text, location, length);
  return std::string(text.substr(from, to - from));
}

std::string utf16Replace(std::string_view text, std::size_t location, std::size_t length,
                         std::string_view replacement) {
  // With length 0 this inserts; a location past the end appends.
  const auto [from, to] = byteRange(text, location, length);
  std::string out;
  out.reserve(text.size() - (to - from) + replacement.size());
  out.append(text.substr(0, from)).append(replacement).append(text.substr(to));
  return out;
}

namespace {

// A character break iterator over the text, or nothing when ICU cannot make one.
std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  // The root locale makes the boundaries independent of the user's language settings.
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !breaks) return nullptr;
  // The iterator keeps reading from this string, so the caller's string must live as long as the
  // iterator.
  breaks->setText(text);
  return breaks;
}

}  // namespace

std::size_t previousCharacterBoundary(std::string_view text, std::size_t index) {
  const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // An index past the end is treated as the end; the clamp also makes the narrowing to 32 bits
  // harmless.
  const auto at = static_cast<int32_t>(std::min<std::size_t>(index, static_cast<std::size_t>(unicode.length())));
  if (at == 0) return 0;
  auto breaks = characterBreaks(unicode);
  // Without an iterator, steps by one code point, which still does not split a surrogate pair.
  if (!breaks) return static_cast<std::size_t>(unicode.moveIndex32(at, -1));
  // Goes back over a whole user-visible character: for "e" followed by a combining accent, index 2
  // gives 0, not 1.
  const int32_t before = breaks->preceding(at);
  return before == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(before);
}

std::size_t nextCharacterBoundary(std::string_view text, std::size_t index) {
  const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  const auto length = static_cast<std::size_t>(unicode.length());
  // Handles the end first, so the casts to 32 bits below see only indices inside the text.
  if (index >= length) return length;
  auto breaks = characterBreaks(unicode);
  if (!breaks) return static_cast<std::size_t>(unicode.moveIndex32(static_cast<int32_t>(index), 1));
  const int32_t after = breaks->following(static_cast<int32_t>(index));
  return after == icu::BreakIterator::DONE ? length : static_cast<std::size_t>(after);
}

std::string describe(const Json& value) {
  std::string out;
  describeInto(out, value, 0, false);
  return out;
}

// An absent value gives "(null)", whereas a present JSON null gives "<null>".
std::string describeOptional(const std::optional<Json>& value) { return value ? describe(*value) : "(null)"; }

int intValue(std::string_view text) { return leadingInteger<int>(text); }
long long integerValue(std::string_view text) { return leadingInteger<long long>(text); }

// Finds the longest numeric prefix by hand and passes only that to from_chars, which would refuse
// a leading plus and accept words such as "inf" and "nan".
double doubleValue(std::string_view text) {
  text = skipSpace(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  auto digitsFrom = [&](std::size_t i) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i;
  };
  std::size_t end = digitsFrom(0);
  bool anyDigit = end > 0;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fractionEnd = digitsFrom(end + 1);
    // One digit on either side of the point is enough: ".5" and "5." are numbers, but "." alone
    // gives 0.
    anyDigit = anyDigit || fractionEnd > end + 1;
    end = fractionEnd;
  }
  if (!anyDigit) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t i = end + 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentEnd = digitsFrom(i);
    // The exponent counts only if it has digits, so "2e" and "2e+" are read as 2.
    if (exponentEnd > i) end = exponentEnd;
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + end, value);
  // from_chars leaves value untouched when the number is out of range, so infinity or zero has to
  // be worked out separately.
  if (result.ec == std::errc::result_out_of_range) value = outOfRangeMagnitude(text.substr(0, end));
  return negative ? -value : value;
}

bool boolValue(std::string_view text) {
  text = skipSpace(text);
  // Sign and leading zeros are skipped, so the first character after them decides: "-0010" is
  // true, "000" and "no" are false.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  while (!text.empty() && text[0] == '0') text.remove_prefix(1);
  if (text.empty()) return false;
  const char c = text[0];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string formatF(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 100);
  // Measures first, because the length varies widely: 1e308 alone has 309 digits before the point.
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  // One byte more for the terminator that snprintf writes; the resize below removes it.
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%.*f", decimals, value);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present, so a "%" or "%4" at the end is copied as it stands, as is a "%"
    // whose next two characters do not decode. A plus sign is not turned into a space.
    auto byte = text[i] == '%' && i + 2 < text.size() ? hexDecode(text.substr(i + 1, 2)) : std::nullopt;
    if (byte) {
      out += *byte;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string percentEncodeQueryValue(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Works on bytes, so "é" becomes %C3%A9. The unsigned type keeps the shifted value within 0 to
    // 15, as the table index needs.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string md5Hex(std::string_view text) {
  // The digest is looked up once per process and its context kept per thread: looking them up
  // again costs more than hashing a short text.
  const CryptoCalls& crypto = cryptoLibrary();
  static EVP_MD* const md5 = crypto.EVP_MD_fetch(nullptr, "MD5", nullptr);
  // Reused by later calls on this thread, as each initialisation starts a new digest; it is freed
  // when the thread ends.
  thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(crypto.EVP_MD_CTX_new(),
                                                                                      crypto.EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!md5 || !context || crypto.EVP_DigestInit_ex2(context.get(), md5, nullptr) != 1 ||
      crypto.EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
      crypto.EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
    stopWithoutCrypto("MD5 digests");
  }
  // The digest is binary and may contain zero bytes, so its size is passed explicitly.
  return hexEncode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

// The pattern must cover the whole text; regexSearch() finds it anywhere. A bad pattern or a
// matching error counts as no match.
bool regexMatches(std::string_view text, std::string_view pattern) {
  const icu::UnicodeString input = toUnicode(text);
  auto matcher = makeMatcher(input, pattern);
  if (!matcher) return false;
  UErrorCode status = U_ZERO_ERROR;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

std::optional<RegexMatch> regexSearch(std::string_view text, std::string_view pattern) {
  // Held in a local because the matcher reads from it until the result has been taken.
  const icu::UnicodeString input = toUnicode(text);
  auto matcher = makeMatcher(input, pattern);
  if (!matcher || !matcher->find()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t start = matcher->start(status);
  const int32_t end = matcher->end(status);
  if (U_FAILURE(status)) return std::nullopt;
  RegexMatch match;
  // Positions are UTF-16 units, so they can be passed straight to utf16Substring() and
  // utf16Replace().
  match.location = static_cast<std::size_t>(start);
  match.length = static_cast<std::size_t>(end - start);
  match.text = toUtf8(input.tempSubStringBetween(start, end));
  return match;
}

std::string pinyin(std::string_view text) {
  icu::Transliterator* transliterator = pinyinTransliterator();
  // Without a transliterator the text comes back unchanged, not in capitals.
  if (!transliterator) return std::string(text);
  icu::UnicodeString converted = toUnicode(text);
  transliterator->transliterate(converted);
  return toUtf8(converted);
}

std::string pinyinInitial(std::string_view text) {
  // The first character alone: its pinyin starts with the letter wanted.
  std::size_t firstEnd = 0;
  // The first call assumes a single character and sets the end of the text; the second replaces
  // that with its own start. For "张三" this gives byte 3, and for empty text it stays 0.
  forEachCharacter(text, [&](std::size_t byte, std::size_t unit, std::size_t) {
    if (unit > 0) {
      firstEnd = byte;
      return false;
    }
    firstEnd = text.size();
    return true;
  });
  const std::string converted = pinyin(text.substr(0, firstEnd));
  // Digits, symbols and characters without a Latin reading give an empty string: "李" gives "L",
  // "1" gives nothing.
  if (converted.empty() || converted[0] < 'A' || converted[0] > 'Z') return {};
  return converted.substr(0, 1);
}

std::string pinyinOfChinese(std::string_view text, std::string_view separator) {
  // One transliteration per distinct character: an address book repeats the same family names.
  thread_local std::map<UChar32, std::string> readings;
  icu::Transliterator* transliterator = pinyinTransliterator();
  std::string out;
  out.reserve(text.size() * 2);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t at = 0;
  while (at < length) {
    const int32_t start = at;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    const std::string_view original = text.substr(std::size_t(start), std::size_t(at - start));
    UErrorCode status = U_ZERO_ERROR;
    // Ill-formed bytes have a negative c; they count as not Han and are copied as they were.
    const bool han = c >= 0 && uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
    if (!han || !transliterator) {
      out.append(original);
      continue;
    }
    auto found = readings.find(c);
    if (found == readings.end()) {
      icu::UnicodeString converted(c);
      transliterator->transliterate(converted);
      std::string reading = toUtf8(converted);
      // A character without a reading comes back as itself and is kept.
      const bool letters = !reading.empty() && std::all_of(reading.begin(), reading.end(), [](char ch) {
        return ch >= 'A' && ch <= 'Z';
      });
      // An empty entry records that the character has no usable reading, so later meetings skip
      // the transliteration too.
      found = readings.emplace(c, letters ? reading : std::string()).first;
    }
    if (found->second.empty()) {
      out.append(original);
      continue;
    }
    out += found->second;
    // The separator follows a converted character unless it ends the text, whatever comes next:
    // with a space, "张a" gives "ZHANG a" but "a张" gives "aZHANG".
    if (at < length) out.append(separator);
  }
  return out;
}

int localizedCompare(std::string_view a, std::string_view b, const std::string& locale) {
  icu::Collator* c = collator(locale);
  // The byte-order fallback may return numbers other than -1, 0 and 1, so callers should test only
  // the sign.
  if (!c) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result =
      c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                     icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b);
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

void sortLocalized(std::vector<std::string>& texts, const std::string& locale) {
  icu::Collator* c = collator(locale);
  if (!c) {
    std::sort(texts.begin(), texts.end());
    return;
  }
  // One sort key per text instead of a full comparison per step.
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const icu::UnicodeString s = toUnicode(texts[i]);
    // With no buffer, ICU only reports the size needed, its closing zero byte included; the second
    // call then fills the key.
    const int32_t size = c->getSortKey(s, nullptr, 0);
    std::string key(static_cast<std::size_t>(size), '\0');
    c->getSortKey(s, reinterpret_cast<uint8_t*>(key.data()), size);
    keys.emplace_back(std::move(key), i);
  }
  // Sort keys are made to be compared byte by byte, and std::string compares bytes as unsigned.
  // Texts with equal keys keep their input order.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> sorted;
  sorted.reserve(texts.size());
  // Each index occurs once in keys, so no text is moved from twice.
  for (const auto& entry : keys) sorted.push_back(std::move(texts[entry.second]));
  texts = std::move(sorted);
}

}  // namespace sys
