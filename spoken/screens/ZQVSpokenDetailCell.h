#pragma once
#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

// What the rows of the spoken homework details screen share: a plain row (no accessory, no
// highlight, clear) drawing into a white box inset 15 points from both sides of the screen.
class ZQVSpokenDetailCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }

 protected:
  void setUpDetailRow();
  // The row as wide as the screen and `height` high; the box at (15, 0, width − 30, height).
  void fitRow(double height);
  // A label of the font and colour at `origin`, as large as its text needs within `limit`.
  std::shared_ptr<ui::Label> fittedLabel(const std::string& text, const ui::Font& font, const ui::Color& color,
                                         ui::Point origin, ui::Size limit);

  std::shared_ptr<ui::View> bgView_;
};

namespace spoken_detail_rows {
inline ui::Color lineGrey() { return ui::Color::rgb256(204, 204, 204); }
inline ui::Color headingOrange() { return ui::Color::rgb256(246, 162, 98); }
inline ui::Color textGrey() { return ui::Color::rgb256(166, 166, 166); }
inline ui::Color green() { return ui::Color::rgb256(99, 163, 9); }
ui::Font font(double plus, double six, double five, double four);
}  // namespace spoken_detail_rows
