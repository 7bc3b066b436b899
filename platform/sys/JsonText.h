#pragma once
#include <string_view>

#include "sys/JsonFwd.h"

namespace sys {

// Deeper than this, a text is not taken as JSON: copying or writing such a value would recurse
// once per level and could run out of stack.
inline constexpr int kMaxJsonDepth = 256;

// The value of `text` when the whole text is one JSON text nested no deeper than `maxDepth`;
// otherwise a discarded value (is_discarded()). A NUL byte anywhere makes the text no JSON, where
// the parser alone would stop at it and take what came before.
Json parseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace sys
