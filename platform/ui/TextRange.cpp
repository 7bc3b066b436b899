#include "sys/UrlScheme.h"
#include "ui/TextRange.h"

#include <algorithm>
#include <vector>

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

struct CodePoint {
  char32_t value;
  std::size_t units;  // UTF-16 units
};

std::vector<CodePoint> decode(std::string_view text) {
  std::vector<CodePoint> out;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = sequenceLength(lead);
    if (i + n > text.size()) n = 1;
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back({cp, n == 4 ? 2u : 1u});
    i += n;
  }
  return out;
}

bool joinsPrevious(char32_t cp) {
  return cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0xE0020 && cp <= 0xE007F);
}

}  // namespace

std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t index) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    if (i + n > utf8.size()) n = 1;
    std::size_t u = n == 4 ? 2 : 1;
    if (units + u > index) return i;
    units += u;
    i += n;
  }
  return utf8.size();
}

TextRange lastComposedCharacterRange(std::string_view utf8, std::size_t end) {
  std::string_view head = utf8.substr(0, utf8OffsetOfUtf16(utf8, end));
  auto points = decode(head);
  if (points.empty()) return {0, 0};
  std::size_t units = 0;
  std::size_t i = points.size();
  // Take the last code point, then keep taking while the taken one leans on the one before it
  // (joiners, variation selectors, skin tones, combining marks) or a joiner precedes it.
  while (i > 0) {
    --i;
    units += points[i].units;
    bool leansBack = joinsPrevious(points[i].value);
    bool joinedBefore = i > 0 && points[i - 1].value == 0x200D;
    if (!leansBack && !joinedBefore) break;
  }
  // A pair of regional indicators is one flag.
  auto isRegional = [](char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; };
  if (i > 0 && isRegional(points[i].value) && isRegional(points[i - 1].value) && units == 2) {
    // Count the indicators before this one: flags pair up from the start of the run.
    std::size_t run = 0;
    for (std::size_t k = i; k > 0 && isRegional(points[k - 1].value); --k) ++run;
    if (run % 2 == 1) units += points[--i].units;
  }
  std::size_t total = utf16Length(head);
  return {total - units, units};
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
  selection_ = {location, std::min(range.length, length_ - location)};
}

TextRange TextBuffer::rangeForBackspace() const {
  if (selection_.length > 0) return selection_;
  if (selection_.location == 0) return {0, 0};
  return lastComposedCharacterRange(text_, selection_.location);
}

std::size_t TextBuffer::positionAfter(CursorMove move) const {
  const bool backwards = move == CursorMove::Left || move == CursorMove::LineStart;
  const std::size_t from = backwards ? selection_.location : selection_.end();
  const std::string_view text = text_;
  switch (move) {
    case CursorMove::Left:
      if (selection_.length > 0) return from;
      return lastComposedCharacterRange(text, from).location;
    case CursorMove::Right: {
      if (selection_.length > 0) return from;
      // Characters are found from the end backwards, as backspace finds them.
      std::size_t next = length_;
      for (std::size_t end = length_; end > from;) {
        next = end;
        end = lastComposedCharacterRange(text, end).location;
      }
      return next;
    }
    case CursorMove::LineStart: {
      if (from == 0) return 0;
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
  selection_ = {std::min(location + utf16Length(replacement), length_), 0};
}

}  // namespace ui

namespace ui {

namespace text_range_links {

constexpr const char* kLinkPattern =
    "(?i)(?:https?://|www\\.)[A-Za-z0-9\\-._~:/?#@!$&'()*+,;=%\\[\\]]+"
    "|\\b[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*\\.(?:com|cn|net|org|edu|gov|io|info)\\b"
    "(?:/[A-Za-z0-9\\-._~:/?#@!$&'()*+,;=%]*)?";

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
    if (!found || found->text.empty()) break;
    std::string text = found->text;
    // The link's characters are all ASCII, so bytes and UTF-16 units agree within it.
    while (!text.empty() && text_range_links::endsLink(text.back())) text.pop_back();
    if (!text.empty()) {
      std::string url = text;
      if (!sys::isWebAddress(url)) url = "http://" + url;
      links.push_back({url, {unit + found->location, text.size()}});
    }
    const std::size_t endUnit = found->location + found->text.size();
    byte += utf8OffsetOfUtf16(rest, endUnit);
    unit += endUnit;
  }
  return links;
}

}  // namespace ui
