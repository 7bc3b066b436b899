/*
 * Gives the cards short helpers for fonts by screen height, colours, text measuring and frame
 * changes. Cards stack their views from top to bottom with bottomOf(), so a view must have its
 * final height before the next one is placed under it.
 */
#pragma once
// Fonts, greys and measuring that the study-feed cards share.
#include <memory>
#include <string>

#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace feedcard {

// The system font of the size for the 736-, 667-, 568- and 480-point-high screens.
inline ui::Font font(double a, double b, double c, double d) { return ui::Font::systemFont(layoutL(a, b, c, d)); }
// One level from 0 (black) to 255 (white) is used for the three channels.
inline ui::Color grey(double level) { return ui::Color::rgb256(level, level, level); }
inline ui::Color rgb(double r, double g, double b) { return ui::Color::rgb256(r, g, b); }
inline double screenWidth() { return sys::Device::screenWidth(); }
inline ui::Size measured(const ui::Font& font, const std::string& text, ui::Size box) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, box);
}
// The edge is in the parent's coordinates, so it suits placing siblings: a view at y 18 with
// height 20 gives 38.
inline double bottomOf(const ui::View& view) { return view.frame().maxY(); }
inline double rightOf(const ui::View& view) { return view.frame().maxX(); }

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

// Moves the view, keeping its size.
inline void moveTo(ui::View& view, double x, double y) {
  auto frame = view.frame();
  view.setFrame({x, y, frame.width(), frame.height()});
}
// The top edge stays and the bottom one moves; views already placed below do not follow.
inline void setHeight(ui::View& view, double height) {
  auto frame = view.frame();
  view.setFrame({frame.x(), frame.y(), frame.width(), height});
}

}  // namespace feedcard
