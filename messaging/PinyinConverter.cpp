/*
 * Gives names their pinyin and section letter through the sys text helpers.
 */
#include "messaging/PinyinConverter.h"

#include "sys/Text.h"

std::string PinyinConverter::pinyinFromChineseString(const std::string& text) { return sys::pinyin(text); }

std::string PinyinConverter::sortSectionTitle(const std::string& text) {
  const std::string initial = sys::pinyinInitial(text);
  // An empty, longer or non-letter initial falls to "#".
  if (initial.size() == 1 && initial[0] >= 'A' && initial[0] <= 'Z') return initial;
  return "#";
}
