/*
 * Gives the detail rows their common box, their sizing and labels that fit their text.
 * setUpDetailRow creates the box that fitRow later resizes, so a row calls it once before its
 * first fitRow.
 */
#include "spoken/screens/ZQVSpokenDetailCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Label.h"

ui::Font spoken_detail_rows::font(double plus, double six, double five, double four) {
  return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(plus, six, five, four));
}

void ZQVSpokenDetailCell::setUpDetailRow() {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());
  bgView_ = std::make_shared<ui::View>(ui::Rect{15, 0, sys::Device::screenWidth() - 30, frame().height()});
  bgView_->setBackgroundColor(ui::Color::white());
  bgView_->setCornerRadius(3);
  bgView_->setBorderWidth(1);
  bgView_->setBorderColor(spoken_detail_rows::lineGrey());
  contentView()->addSubview(bgView_);
}

void ZQVSpokenDetailCell::fitRow(double height) {
  // The content view takes its size from bounds(), so the row's own frame has to be set first.
  setFrame({frame().x(), frame().y(), sys::Device::screenWidth(), height});
  contentView()->setFrame(bounds());
  bgView_->setFrame({15, 0, sys::Device::screenWidth() - 30, height});
}

std::shared_ptr<ui::Label> ZQVSpokenDetailCell::fittedLabel(const std::string& text, const ui::Font& font,
                                                            const ui::Color& color, ui::Point origin, ui::Size limit) {
  // The text is measured with the font the label then gets, and 0 lines means no line limit, so
  // wrapped text can fill the measured size.
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(font, text, limit);
  auto label = std::make_shared<ui::Label>(ui::Rect{origin.x, origin.y, size.width, size.height});
  label->setFont(font);
  label->setTextColor(color);
  label->setNumberOfLines(0);
  label->setText(text);
  return label;
}
