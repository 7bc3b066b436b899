/*
 * Draws a reading row as an English label above a Chinese one in a white holder, sized by whether
 * the row is the current one. A filling runs in a fixed order: fonts and texts first, then heights
 * measured with those fonts, then the frames, and last the holder centred in the row.
 * createElement() has to run before the first filling, because the show methods write to the
 * labels without making them.
 */
#include "readalong/ZQVLinkReadFocusCell.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/ZQVCustomExtraUI.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace link_read_focus_cell_detail {
constexpr double kFactor = 0.6;
// The sign is dropped, so with focus row 4 both row 3 and row 5 are at distance 1 and are reduced
// alike.
long distanceOf(long item, long focusItem) { return std::labs(item - focusItem); }
constexpr double kBoxHeight = 100;
// The label's height for `text` at `width`: as high as the text needs, at most the box's 100
// points. A text that needs more keeps the whole box and shrinks its font into it, rather than being
// measured to the lines that fit whole and cut after them.
double boxedHeight(const ui::Font& font, const std::string& text, double width) {
  return std::min(ZQVCustomExtraUI::adjustWithFont(font, text, {width, ui::kUnboundedLength}).height, kBoxHeight);
}
}  // namespace link_read_focus_cell_detail

using namespace link_read_focus_cell_detail;

ZQVLinkReadFocusCell::ZQVLinkReadFocusCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setFrame(ui::Rect(0, 0, frame().width(), frame().height()));
  setBackgroundColor(ui::Color::white());
}

double ZQVLinkReadFocusCell::original(long distance, double value, double factor) {
  return distance <= 0 ? value : value * factor;
}

// Where layoutL picks 200 the current row is 200 high and the others 200 × 0.6 = 120; where it
// picks 160 the others are 96.
double ZQVLinkReadFocusCell::cellHitem(long item, long focusItem) {
  return original(distanceOf(item, focusItem), layoutL(200, 200, 160, 160), kFactor);
}

// Kept out of the constructor because labelAlignment() is pure virtual in this class: it can be
// answered only once the subclass object is complete.
void ZQVLinkReadFocusCell::createElement() {
  labelBgView_ = std::make_shared<ui::View>();
  labelBgView_->setBackgroundColor(ui::Color::white());
  addSubview(labelBgView_);
  for (auto* slot : {&engilshLabel_, &chineseLabel_}) {
    *slot = std::make_shared<ui::Label>();
    (*slot)->setBackgroundColor(ui::Color::clear());
    (*slot)->setTextAlignment(labelAlignment());
    (*slot)->setNumberOfLines(0);
    labelBgView_->addSubview(*slot);
  }
}

void ZQVLinkReadFocusCell::showEngilshLabel(const std::string& text, long item, long focusItem) {
  const long d = distanceOf(item, focusItem);
  engilshLabel_->setText(text);
  engilshLabel_->setTextColor(d == 0 ? ui::Color::rgb256(85, 85, 85) : ui::Color::rgb256(90, 90, 90).withAlpha(0.6));
  engilshLabel_->setFont(
      ui::Font::named("BrandSans-Semibold", original(d, layoutL(englishFontSize(), englishFontSize(),
                                                                englishFontSize() * 0.8, englishFontSize() * 0.8),
                                                     kFactor)));
}

void ZQVLinkReadFocusCell::showChineseLabel(const std::string& text, long item, long focusItem) {
  const long d = distanceOf(item, focusItem);
  chineseLabel_->setFont(ui::Font::systemFont(original(d, layoutL(19, 19, 15.2, 15.2), kFactor)));
  chineseLabel_->setText(text);
  chineseLabel_->setTextColor(ui::Color::rgb256(120, 120, 120).withAlpha(d == 0 ? 1 : 0.6));
  // The gap above the Chinese line equals its font size, 19 for the current row and 19 × 0.6 =
  // 11.4 otherwise on the larger layouts. showCellitem() reads it when placing the Chinese label,
  // so this method must run first.
  gap_ = original(d, layoutL(19, 19, 15.2, 15.2), kFactor);
}

void ZQVLinkReadFocusCell::showCellitem(long item, long focusItem, const std::string& engilshT,
                                        const std::string& chineseT) {
  showEngilshLabel(engilshT, item, focusItem);
  showChineseLabel(chineseT, item, focusItem);
  const double width = frame().width();
  const double height = frame().height();
  // Measured with the font set just above; the 30 points taken off are the 15-point margins on
  // both sides.
  const double englishHeight = boxedHeight(engilshLabel_->font(), engilshT, width - 30);
  engilshLabel_->setFrame(ui::Rect(15, 0, width - 30, englishHeight));
  const double chineseHeight = boxedHeight(chineseLabel_->font(), chineseT, width - 30);
  chineseLabel_->setFrame(ui::Rect(15, gap_ + englishHeight, width - 30, chineseHeight));
  for (const auto& label : {engilshLabel_, chineseLabel_}) {
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.1);
  }
  // With an English height of 48, a gap of 19 and a Chinese height of 23 the content is 90, so in
  // a row of 200 the holder starts at (200 - 90) / 2 = 55.
  double content = chineseLabel_->frame().y() + chineseLabel_->frame().height();
  // Without this the gap would still count for a missing Chinese text and push the English line
  // above the middle.
  if (holderSkipsEmptyChinese() && chineseT.empty()) content = englishHeight;
  labelBgView_->setFrame(ui::Rect(0, (height - content) / 2, width, content));
}
