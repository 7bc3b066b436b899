/*
 * Swaps emoji faces and their bracket codes in chat texts, in both directions, from one constant
 * table. The table is turned once into string pairs, and a single scanning routine walks the text,
 * jumping to the next character that could begin a source and trying the pairs there. Both public
 * conversions run that routine and differ only in the lead character and in which half of a pair
 * is searched for and which is written.
 */
#include "messaging/EmoticonTextConverter.h"

#include <array>
#include <vector>

#include "messaging/Emoji.h"

namespace emoticon_text_converter_detail {

// A new face must lie in U+10000 to U+3FFFF, whose UTF-8 form begins with 0xF0; U+2764, for
// example, begins with 0xE2 and the face search would pass over it. The array size has to grow
// with the list.
constexpr std::array<EmoticonTextConverter::FaceCode, 35> kFaceCodes{{
    {0x1F60A, "[):]"},  {0x1F603, "[:D]"},  {0x1F609, "[;)]"},  {0x1F62E, "[:-o]"}, {0x1F60B, "[:p]"},
    {0x1F60E, "[(H)]"}, {0x1F621, "[:@]"},  {0x1F616, "[:s]"},  {0x1F633, "[:$]"},  {0x1F61E, "[:(]"},
    {0x1F62D, "[:'(]"}, {0x1F610, "[:|]"},  {0x1F607, "[(a)]"}, {0x1F62C, "[8o|]"}, {0x1F606, "[8-|]"},
    {0x1F631, "[+o(]"}, {0x1F385, "[<o)]"}, {0x1F634, "[|-)]"}, {0x1F615, "[*-)]"}, {0x1F637, "[:-#]"},
    {0x1F62F, "[:-*]"}, {0x1F60F, "[^o)]"}, {0x1F611, "[8-)]"}, {0x1F496, "[(|)]"}, {0x1F494, "[(u)]"},
    {0x1F319, "[(S)]"}, {0x1F31F, "[(*)]"}, {0x1F31E, "[(#)]"}, {0x1F308, "[(R)]"}, {0x1F60D, "[({)]"},
    {0x1F61A, "[(})]"}, {0x1F48B, "[(k)]"}, {0x1F339, "[(F)]"}, {0x1F342, "[(W)]"}, {0x1F44D, "[(D)]"},
}};

struct Pair {
  std::string face;
  std::string code;
};

const std::vector<Pair>& pairs() {
  static const std::vector<Pair> table = [] {
    std::vector<Pair> made;
    for (const auto& fc : kFaceCodes) made.push_back({Emoji::emojiWithCode(fc.code), fc.text});
    return made;
  }();
  return table;
}

// One pass over the text: at each position the first pair whose source starts there is written
// as its target. No source is a prefix of another (faces are whole code points, codes are
// bracketed), so this equals replacing each pair in turn, in linear time.
template <class Source, class Target>
std::string replaceAll(const std::string& text, char lead, Source source, Target target) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // With lead '[' the text "hi [:D]!" gives next = 3: "hi " is copied, the code matches, i
    // becomes 7, no further lead is found and the last append adds "!".
    const std::size_t next = text.find(lead, i);
    if (next == std::string::npos) break;
    out.append(text, i, next - i);
    i = next;
    bool replaced = false;
    for (const auto& pair : pairs()) {
      const std::string& from = source(pair);
      if (text.compare(i, from.size(), from) == 0) {
        out += target(pair);
        i += from.size();
        replaced = true;
        break;
      }
    }
    // Copying one byte of an unmatched lead keeps the loop advancing; in "[[:D]" the first bracket
    // stays and the second still starts a code.
    if (!replaced) out += text[i++];
  }
  out.append(text, i, std::string::npos);
  return out;
}

}  // namespace emoticon_text_converter_detail

std::span<const EmoticonTextConverter::FaceCode> EmoticonTextConverter::faceCodes() {
  return emoticon_text_converter_detail::kFaceCodes;
}

std::string EmoticonTextConverter::convertToCommonEmoticons(const std::string& text) {
  using emoticon_text_converter_detail::Pair;
  // Every face begins with the four-byte lead 0xF0.
  return emoticon_text_converter_detail::replaceAll(
      text, static_cast<char>(0xF0), [](const Pair& p) -> const std::string& { return p.face; },
      [](const Pair& p) -> const std::string& { return p.code; });
}

std::string EmoticonTextConverter::convertToSystemEmoticons(const std::string& text) {
  using emoticon_text_converter_detail::Pair;
  return emoticon_text_converter_detail::replaceAll(
      text, '[', [](const Pair& p) -> const std::string& { return p.code; },
      [](const Pair& p) -> const std::string& { return p.face; });
}
