/*
 * Converts between UTF-8 bytes and UTF-16 units, keeps the text and selection of an input, and
 * finds links in a text. TextBuffer stores UTF-8 but counts positions in UTF-16 units, so its
 * edits and line moves go through the conversions here. Its cached length has to follow each
 * change of the text, because the clamping of ranges relies on it.
 */
#include "ui/TextRange.h"

#include <algorithm>
#include <vector>

#include "sys/Text.h"
#include "sys/UrlScheme.h"

namespace ui {

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

// Gives the start of the character that holds the unit, or the size for an index past the end. For
// "a", a four-byte character and "b", indexes 1 and 2 both give byte 1, and index 3 gives byte 5.
std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t index) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    // A sequence cut off by the end of the text counts as single bytes, so the position never
    // passes the size.
    if (i + n > utf8.size()) n = 1;
    std::size_t u = n == 4 ? 2 : 1;
    if (units + u > index) return i;
    units += u;
    i += n;
  }
  return utf8.size();
}

TextRange lastComposedCharacterRange(std::string_view utf8, std::size_t end) {
  // An index inside a surrogate pair counts from the start of its character, as everywhere.
  const std::size_t at = utf16Length(utf8.substr(0, utf8OffsetOfUtf16(utf8, end)));
  const std::size_t start = sys::previousCharacterBoundary(utf8, at);
  return {start, at - start};
}

}  // namespace ui

namespace ui {

void TextBuffer::setText(std::string text) {
  text_ = std::move(text);
  length_ = utf16Length(text_);
  selection_ = {length_, 0};
}

void TextBuffer::setSelectedRange(TextRange range) {
  std::size_t location = std::min(range.location, length_);
  // Limiting the length by what is left avoids the sum of location and length, which could
  // overflow for huge values.
  selection_ = {location, std::min(range.length, length_ - location)};
}

TextRange TextBuffer::rangeForBackspace() const {
  if (selection_.length > 0) return selection_;
  if (selection_.location == 0) return {0, 0};
  return lastComposedCharacterRange(text_, selection_.location);
}

std::size_t TextBuffer::positionAfter(CursorMove move) const {
  const bool backwards = move == CursorMove::Left || move == CursorMove::LineStart;
  // A selection collapses to the edge in the direction of the move: from {2, 3}, Left gives 2 and
  // Right gives 5.
  const std::size_t from = backwards ? selection_.location : selection_.end();
  const std::string_view text = text_;
  switch (move) {
    case CursorMove::Left:
      if (selection_.length > 0) return from;
      return lastComposedCharacterRange(text, from).location;
    case CursorMove::Right:
      if (selection_.length > 0) return from;
      return sys::nextCharacterBoundary(text, from);
    case CursorMove::LineStart: {
      // Position 0 has no byte before it, and the subtraction below would wrap.
      if (from == 0) return 0;
      // Searching from the byte before the caret lets a caret right after a line break stay: in
      // "ab\ncd", 3 gives 3.
      const std::size_t at = text.rfind('\n', utf8OffsetOfUtf16(text, from) - 1);
      return at == std::string_view::npos ? 0 : utf16Length(text.substr(0, at + 1));
    }
    case CursorMove::LineEnd: {
      const std::size_t at = text.find('\n', utf8OffsetOfUtf16(text, from));
      return at == std::string_view::npos ? length_ : utf16Length(text.substr(0, at));
    }
  }
  return from;
}

void TextBuffer::replace(TextRange range, std::string_view replacement) {
  std::size_t location = std::min(range.location, length_);
  std::size_t length = std::min(range.length, length_ - location);
  text_ = replacingUtf16Range(text_, {location, length}, replacement);
  length_ = utf16Length(text_);
  // The caret lands behind the inserted text: replacing {1, 2} of "abcd" with "x" gives "axd" and
  // caret 2.
  selection_ = {std::min(location + utf16Length(replacement), length_), 0};
}

}  // namespace ui

namespace ui {

namespace text_range_links {

constexpr const char* kLinkPattern =
    "(?i)(?:https?://|www\\.)[A-Za-z0-9\\-._~:/?#@!$&'()*+,;=%\\[\\]]+"
    "|\\b[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*\\.(?:com|cn|net|org|edu|gov|io|info)\\b"
    "(?:/[A-Za-z0-9\\-._~:/?#@!$&'()*+,;=%]*)?";

// Such marks at the end of a match usually belong to the sentence around the link; inside the link
// they stay.
bool endsLink(char c) {
  return c == '.' || c == ',' || c == ')' || c == '!' || c == '?' || c == ';' || c == ':' || c == '\'' || c == ']';
}

}  // namespace text_range_links

std::vector<LinkMatch> detectLinks(std::string_view utf8) {
  std::vector<LinkMatch> links;
  std::size_t byte = 0;
  std::size_t unit = 0;  // UTF-16 position of `byte`
  while (byte < utf8.size()) {
    const std::string_view rest = utf8.substr(byte);
    auto found = sys::regexSearch(rest, text_range_links::kLinkPattern);
    // An empty match would not move the position forward, so the loop ends there.
    if (!found || found->text.empty()) break;
    std::string text = found->text;
    // The link's characters are all ASCII, so bytes and UTF-16 units agree within it.
    while (!text.empty() && text_range_links::endsLink(text.back())) text.pop_back();
    if (!text.empty()) {
      std::string url = text;
      if (!sys::isWebAddress(url)) url = "http://" + url;
      // The range covers the text as written, without an added scheme. A match of ten characters
      // at 4 that ends in a full stop gives {4, 9}.
      links.push_back({url, {unit + found->location, text.size()}});
    }
    // The search resumes behind the untrimmed match, at 14 in that case.
    const std::size_t endUnit = found->location + found->text.size();
    byte += utf8OffsetOfUtf16(rest, endUnit);
    unit += endUnit;
  }
  return links;
}

}  // namespace ui
