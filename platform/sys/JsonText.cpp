#include "sys/JsonText.h"

#include "sys/Json.h"

namespace sys {

namespace json_text_detail {

// True when `text` holds no NUL and its brackets, outside strings, nest no deeper than `maxDepth`.
bool shallowAndWhole(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (c == '\0') return false;
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace json_text_detail

Json parseJsonText(std::string_view text, int maxDepth) {
  if (!json_text_detail::shallowAndWhole(text, maxDepth)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace sys
