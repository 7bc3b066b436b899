#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/JsonFwd.h"

namespace sys {

// The platform's text conversions, in one place. Texts are UTF-8; lengths and ranges count UTF-16
// code units, as the platform's texts did (a face such as "😀" is 2 long, "张" is 1).

// --- UTF-16 lengths and ranges ---

std::size_t utf16Length(std::string_view text);
// The part of `text` in the UTF-16 range [location, location + length), clamped to the text.
// A character only partly inside the range (half of a surrogate pair) is left out, so the result
// is always valid UTF-8.
std::string utf16Substring(std::string_view text, std::size_t location, std::size_t length);
// `text` with the UTF-16 range replaced by `replacement`; the range is clamped and trimmed to whole
// characters as in utf16Substring (an empty range inside a pair inserts after the pair).
std::string utf16Replace(std::string_view text, std::size_t location, std::size_t length,
                         std::string_view replacement);
// Where the character a person sees (a grapheme cluster: a letter with its marks, a flag, a keycap,
// faces joined into one) that ends before, or starts at, UTF-16 index `index` begins or ends: the
// nearest cluster boundary before `index` (0 at the start), or after it (the length at the end).
std::size_t previousCharacterBoundary(std::string_view text, std::size_t index);
std::size_t nextCharacterBoundary(std::string_view text, std::size_t index);

// --- "%@" formatting ---

// A value as "%@" prints it: texts as they are; integers plainly; doubles in their shortest form
// that reads back the same ("1.5", "0.1", "100", "1e+20"); true/false as "1"/"0"; a JSON null
// as "<null>"; arrays as "(\n    1,\n    2\n)" and dictionaries as "{\n    key = value;\n}",
// nested ones indented by four more spaces, texts inside them quoted when they hold anything
// but ASCII letters, digits and "_".
std::string describe(const Json& value);
// As describe(), with nothing printed as "(null)".
std::string describeOptional(const std::optional<Json>& value);

// --- Reading numbers at the start of a text ---

// Skips leading white space, reads an optional sign and the decimal digits that follow, and stops
// at the first other character: "12abc" 12, "  -3" -3, "abc" 0. Clamped to the type's range.
int intValue(std::string_view text);
long long integerValue(std::string_view text);
// The longest leading decimal number (sign, digits, fraction, exponent) after white space; 0 when
// there is none. No hex, "inf" or "nan".
double doubleValue(std::string_view text);
// True when, after white space and an optional sign and zeros, the text starts with "Y", "y", "T",
// "t" or a digit 1-9 ("YES", "true", "1", "007"); false otherwise.
bool boolValue(std::string_view text);

// --- Fixed-point formatting ---

// printf's "%.<decimals>f": formatF(x) is "%f" (six decimals), formatF(x, 0) is "%.0f". The
// decimal is correctly rounded from the double's exact binary value, and an exact tie rounds to
// the even digit: formatF(0.5, 0) "0", formatF(1.5, 0) "2", formatF(2.5, 0) "2"; a negative value
// that rounds to zero keeps its sign ("-0").
std::string formatF(double value, int decimals = 6);

// --- URLs ---

// A query value with every byte but the unreserved ones (letters, digits, "-", ".", "_", "~")
// written as "%XX" (upper-case hex of the UTF-8 bytes), so "&", "=", "#" and spaces stay inside it.
std::string percentEncodeQueryValue(std::string_view text);
// `text` with every "%XX" (two hex digits) read as the byte it stands for; a "%" without two hex
// digits after it stays as it is.
std::string percentDecode(std::string_view text);

// --- MD5 ---

// 32 lower-case hex digits of the MD5 digest of the UTF-8 bytes.
std::string md5Hex(std::string_view text);

// --- Regular expressions (ICU syntax, a superset of POSIX extended), over characters ---

// True when the whole text matches, as a "SELF MATCHES %@" predicate does. An invalid pattern
// matches nothing.
bool regexMatches(std::string_view text, std::string_view pattern);

struct RegexMatch {
  std::size_t location = 0;  // UTF-16 units
  std::size_t length = 0;    // UTF-16 units
  std::string text;
};
// The first match anywhere in the text; nothing when there is none or the pattern is invalid.
// Alternatives are tried left to right as in Perl ("a|ab" on "ab" finds "a"), not longest-first
// as POSIX says; regexMatches() is not affected, since it needs the whole text to match.
std::optional<RegexMatch> regexSearch(std::string_view text, std::string_view pattern);

// --- Chinese: pinyin and collation ---

// Pinyin through ICU's Han-Latin transliteration, upper case, tone marks removed, "ü" written "V";
// each Chinese character's syllable is separated from the next by one space: "张三" -> "ZHANG SAN",
// "绿" -> "LV". Other letters are upper-cased, other characters left as they are.
std::string pinyin(std::string_view text);
// The first letter of the text's pinyin ("张三" -> "Z", "abc" -> "A"); empty when the text does not
// start with a letter or a Chinese character.
std::string pinyinInitial(std::string_view text);
// The pinyin of the Chinese (Han) characters alone, each by its first reading in capitals without
// tones, "ü" written "V", followed by `separator` unless it is the text's last character; every
// other character is kept as it is, in its own case, without a separator: "张三" with " " gives
// "ZHANG SAN", "Tom Smith" stays "Tom Smith", "李a" gives "LI a".
std::string pinyinOfChinese(std::string_view text, std::string_view separator);

// Compares by the locale's collation (by default Chinese, in pinyin order): negative, 0 or
// positive. An unknown locale falls back to ICU's root collation.
int localizedCompare(std::string_view a, std::string_view b, const std::string& locale = "zh");
void sortLocalized(std::vector<std::string>& texts, const std::string& locale = "zh");

}  // namespace sys
