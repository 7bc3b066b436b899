#pragma once
#include <string>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace ui {
class Label;
}

// The measuring and picture helpers of the layout toolkit that need the interface toolkit: text
// sizes within a box, a label fitted to its text, one-colour and resized pictures.
class ZQVCustomExtraUI {
 public:
  // The bounding size of the text within `size` (line-fragment measuring, not rounded).
  static ui::Size attributedText(const ui::AttributedString& text, ui::Size size);
  // The size of `text` in `font` within `size`; `size` itself when the text is not a valid one
  // (empty, "null" or "(null)").
  static ui::Size adjustWithFont(const ui::Font& font, const std::string& text, ui::Size size);
  static ui::Size adjustWithAutoFont(const ui::Font& font, const std::string& text, ui::Size size,
                                     ui::LineBreakMode mode);
  // The label's height fitted to its text within (label width, 999); origin and width kept.
  static void alignLabelWithTop(ui::Label& label);
  // A new picture of `size` (scale 1) filled with `color`.
  static ui::ImagePtr imageWithColor(const ui::Color& color, ui::Size size);
  static ui::ImagePtr reSizeImage(const ui::ImagePtr& image, ui::Size size);
};

// Screen-height layout shorthand: the value for 736, any other, 568 and 480 points.
double layoutL(double iphone6plus, double iphone6, double iphone5, double iPhone4);
