#pragma once
// Colours, fonts and small layout helpers the English section's screens share.
#include <memory>
#include <string>

#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace verbo {

inline ui::Font font(double a, double b, double c, double d) { return ui::Font::systemFont(layoutL(a, b, c, d)); }
inline ui::Color rgb(double r, double g, double b) { return ui::Color::rgb256(r, g, b); }
inline ui::Color grey(double level) { return ui::Color::rgb256(level, level, level); }
// The section's titles and marks.
inline ui::Color blue() { return rgb(7, 90, 128); }
// Titles of the section's picture buttons.
inline ui::Color buttonBrown() { return rgb(129, 73, 25); }
inline double screenWidth() { return sys::Device::screenWidth(); }
inline double screenHeight() { return sys::Device::screenHeight(); }

inline std::shared_ptr<ui::Label> makeLabel(const ui::Font& font, const ui::Color& color, int lines = 1) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setNumberOfLines(lines);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

inline ui::TextRun run(std::string text, const ui::Font& font, const ui::Color& color) {
  return ui::TextRun{std::move(text), font, color};
}

inline double bottomOf(const ui::View& view) { return view.frame().maxY(); }
inline double rightOf(const ui::View& view) { return view.frame().maxX(); }

// The leave question every page of the section asks.
inline constexpr const char* kLeaveQuestion = "确定退出《我是词骁》吗?";

}  // namespace verbo
