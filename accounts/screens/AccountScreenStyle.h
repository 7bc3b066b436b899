/*
 * Keeps the look of the account screens in one place, as inline constants that every including
 * file shares, and picks layout sizes by forwarding to ZQVCustomExtra.
 */
#pragma once
// The colours, texts and size picker that the account screens share.
#include "foundation/ZQVCustomExtra.h"
#include "ui/Color.h"

namespace accountstyle {

inline const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
// Copied from kThemeGreen, so it must stay below it; a change to the theme green changes this one
// too.
inline const ui::Color kDarkGreen = kThemeGreen;
inline const ui::Color kLinkGreen = ui::Color::rgb256(108, 181, 6);
inline const ui::Color kPaleGreen = ui::Color::rgb256(239, 245, 230);
inline const ui::Color kButtonGreen = ui::Color::rgb256(141, 201, 55);
inline const ui::Color kButtonPressed = ui::Color::rgb256(111, 177, 16);
inline const ui::Color kGrey = ui::Color::rgb256(120, 120, 120);
inline const ui::Color kLineGrey = ui::Color::rgb256(204, 204, 204);
inline const ui::Color kOrange = ui::Color::rgb256(245, 166, 35);

inline constexpr const char* kNetworkError = "网络异常稍后重试";
inline constexpr const char* kPasswordRule = "密码为6-20位，包含数字或字母";
// The height the account management table gives each of its rows, in points.
inline constexpr double kRowHeight = 50;

// A layout value by screen: 5.5", 4.7", 4" and 3.5" phones.
inline double bySize(double plus, double six, double five, double four) {
  return ZQVCustomExtra::layoutiphone6plus(plus, six, five, four);
}

}  // namespace accountstyle
