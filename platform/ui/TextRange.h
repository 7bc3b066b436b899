#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sys/Text.h"

namespace ui {

// A stretch of text counted in UTF-16 code units, as text positions, lengths and limits are.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  std::size_t end() const { return location + length; }
  bool operator==(const TextRange&) const = default;
};

using sys::utf16Length;
// The byte offset in `utf8` where UTF-16 unit `index` starts; the text's size when past the end.
// An index inside a surrogate pair moves to the start of that character.
std::size_t utf8OffsetOfUtf16(std::string_view utf8, std::size_t index);
// `utf8` with the UTF-16 range replaced by `replacement` (clamped to whole characters).
inline std::string replacingUtf16Range(std::string_view utf8, TextRange range, std::string_view replacement) {
  return sys::utf16Replace(utf8, range.location, range.length, replacement);
}
// The UTF-16 range of the last user-perceived piece before `end`: a character, or a face made of
// several code points joined together, so that one backspace removes it whole.
TextRange lastComposedCharacterRange(std::string_view utf8, std::size_t end);

// Where a cursor key takes the cursor: a character back or on, to the start or the end of its line.
enum class CursorMove { Left, Right, LineStart, LineEnd };

}  // namespace ui

namespace ui {

// The text being edited and its selection, both counted in UTF-16 units as text inputs report
// them to their delegates.
class TextBuffer {
 public:
  const std::string& text() const { return text_; }
  // Puts the cursor at the end.
  void setText(std::string text);
  std::size_t length() const { return length_; }
  TextRange selectedRange() const { return selection_; }
  void setSelectedRange(TextRange range);  // clamped to the text
  // What one backspace removes: the selection, else the composed character before the cursor;
  // an empty range when there is nothing before the cursor.
  TextRange rangeForBackspace() const;
  // Where `move` takes the cursor: over whole characters as backspace takes them; a selection
  // collapses to its start (Left) or end (Right). Lines end at line breaks.
  std::size_t positionAfter(CursorMove move) const;
  // Replaces `range` (clamped) and puts the cursor after the inserted text.
  void replace(TextRange range, std::string_view replacement);

 private:
  std::string text_;
  std::size_t length_ = 0;
  TextRange selection_;
};

// A web link found in a text: its address (with "http://" put in front when the text named none)
// and where it stands.
struct LinkMatch {
  std::string url;
  TextRange range;
};
// The links in `utf8`, in order: "http://", "https://" and "www." addresses and bare host names
// with a known top-level part ("example.com/path"), ending before white space or a full-width
// character; a trailing full stop, comma or closing bracket is not part of a link.
std::vector<LinkMatch> detectLinks(std::string_view utf8);

}  // namespace ui
