#pragma once
#include <string>

#include "ui/Color.h"

// Colours from hexadecimal texts and the app's small fixed palette.
class ZQVColorUtil {
 public:
  // "RRGGBB", with or without a leading "0X" and then "#", any case, surrounding blanks and line
  // breaks ignored; anything that is not exactly six hex digits after that is black.
  static ui::Color colorFromHexRGB(const std::string& text);
  // Components from 0 to 255, opaque.
  static ui::Color colorFromR(float r, float g, float b);

  static ui::Color colorWithblue();
  static ui::Color colorWithred();
  static ui::Color colorWithgreen();
  static ui::Color colorWithblueH();
  static ui::Color colorWithredH();
  static ui::Color colorWithgreenH();
  static ui::Color colorWithEqua();
  // The dimmed black behind a highlighted cell.
  static ui::Color colorWithCellHeight();
};
