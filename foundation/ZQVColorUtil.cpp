/*
 * Turns colour texts and component values into ui::Color. The hexadecimal palette entries run
 * through the same parser as callers' texts. Text that can't be read gives black rather than an
 * error, so a caller can't tell it from a real "000000".
 */
#include "foundation/ZQVColorUtil.h"

#include <cctype>

namespace zqv_color_util_detail {

// Accepts upper-case letters only, so the text must be upper-cased first; -1 marks anything else.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace zqv_color_util_detail

ui::Color ZQVColorUtil::colorFromHexRGB(const std::string& text) {
  using namespace zqv_color_util_detail;
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlankOrBreak(text[begin])) ++begin;
  while (end > begin && isBlankOrBreak(text[end - 1])) --end;
  std::string code = text.substr(begin, end - begin);
  // The cast matters because toupper is undefined for the negative values a plain char may hold.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (code.size() < 6) return ui::Color::black();
  if (code.rfind("0X", 0) == 0) code.erase(0, 2);
  if (code.rfind('#', 0) == 0) code.erase(0, 1);
  // Checked again after the prefix is cut: "0x31ad" has six characters at first, but only four
  // here.
  if (code.size() != 6) return ui::Color::black();
  int component[3];
  for (int i = 0; i < 3; ++i) {
    const int high = hexDigitValue(code[2 * i]), low = hexDigitValue(code[2 * i + 1]);
    if (high < 0 || low < 0) return ui::Color::black();
    // Two digits make one component: "DE" gives 13 * 16 + 14 = 222.
    component[i] = high * 16 + low;
  }
  return ui::Color::rgb255(component[0], component[1], component[2]);
}

ui::Color ZQVColorUtil::colorFromR(float r, float g, float b) { return ui::Color::rgb255(r, g, b); }

ui::Color ZQVColorUtil::colorWithblue() { return colorFromHexRGB("31adda"); }
ui::Color ZQVColorUtil::colorWithred() { return colorFromHexRGB("de3e3e"); }
ui::Color ZQVColorUtil::colorWithgreen() { return colorFromHexRGB("9ad000"); }
ui::Color ZQVColorUtil::colorWithblueH() { return colorFromHexRGB("0a8bb5"); }
ui::Color ZQVColorUtil::colorWithredH() { return colorFromHexRGB("eb4b4b"); }
ui::Color ZQVColorUtil::colorWithgreenH() { return colorFromHexRGB("8eb816"); }
ui::Color ZQVColorUtil::colorWithEqua() { return colorFromHexRGB("a6a5a7"); }
ui::Color ZQVColorUtil::colorWithCellHeight() { return ui::Color::white(0, 0.6); }
