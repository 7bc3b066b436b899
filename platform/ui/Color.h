#pragma once
#include <optional>
#include <string>

namespace ui {

// A colour with components from 0 to 1, not premultiplied.
struct Color {
  double r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;

  // Components counted over 255 (the usual way) or over 256 (as some of the app's colours are written).
  static Color rgb255(double r, double g, double b, double alpha = 1) { return {r / 255, g / 255, b / 255, alpha}; }
  static Color rgb256(double r, double g, double b, double alpha = 1) { return {r / 256, g / 256, b / 256, alpha}; }
  static Color white(double w, double alpha = 1) { return {w, w, w, alpha}; }
  // "#RRGGBB", "RRGGBB", "0xRRGGBB", "#RGB" or with a trailing alpha byte ("#RRGGBBAA").
  static std::optional<Color> fromHex(const std::string& text);

  Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
  bool isClear() const { return a <= 0; }

  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color white() { return {1, 1, 1, 1}; }
  static Color gray() { return {0.5, 0.5, 0.5, 1}; }
  static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
  static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
  static Color red() { return {1, 0, 0, 1}; }
  static Color green() { return {0, 1, 0, 1}; }
  static Color blue() { return {0, 0, 1, 1}; }
  static Color orange() { return {1, 0.5, 0, 1}; }
  static Color yellow() { return {1, 1, 0, 1}; }
  // The platform's default tint (the blue of system buttons).
  static Color systemBlue() { return rgb255(0, 122, 255); }
};

}  // namespace ui
