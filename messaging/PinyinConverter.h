#pragma once
#include <string>

// Chinese text to pinyin, for sorting names into letter sections.
class PinyinConverter {
 public:
  // "张三" -> "ZHANG SAN"; other letters upper-cased, other characters kept.
  static std::string pinyinFromChineseString(const std::string& text);
  // The section a name sorts into: the first letter of its pinyin, "A" to "Z", else "#".
  static std::string sortSectionTitle(const std::string& text);
};
