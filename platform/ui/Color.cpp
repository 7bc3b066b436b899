/*
 * Reads hex colour text into components from 0 to 1, and gives nullopt unless 3, 6 or 8 hex digits
 * follow the optional prefix.
 */
#include "ui/Color.h"

#include <cctype>

namespace ui {

std::optional<Color> Color::fromHex(const std::string& text) {
  std::string s = text;
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.erase(0, 2);
  for (char ch : s)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
  // "#F80" becomes "FF8800": each digit is doubled, and alpha stays 1.
  if (s.size() == 3) s = std::string{s[0], s[0], s[1], s[1], s[2], s[2]};
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  auto byte = [&](int i) { return std::stoi(s.substr(i * 2, 2), nullptr, 16) / 255.0; };
  return Color{byte(0), byte(1), byte(2), s.size() == 8 ? byte(3) : 1.0};
}

}  // namespace ui
