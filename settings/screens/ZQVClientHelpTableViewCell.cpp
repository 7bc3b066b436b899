/*
 * Measures a question and lays out its cell. The row height and the cell's own layout both start
 * from textHeight and add the same 24 points, so a change to one has to be made in the other. The
 * subviews are created the first time showCellText runs, and their accessors return null until
 * then; later calls only give them new frames and text.
 */
#include "settings/screens/ZQVClientHelpTableViewCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace client_help_cell_detail {

ui::Font questionFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }

double textHeight(const std::string& text) {
  const ui::Size box{sys::Device::screenWidth() - 40, 200};
  // Caps the result at the box: a text measured at 230 counts as 200, which makes a row of 224.
  return std::min(box.height, ZQVCustomExtraUI::adjustWithFont(questionFont(), text, box).height);
}

}  // namespace client_help_cell_detail

double ZQVClientHelpTableViewCell::cellH(const std::string& text) {
  return client_help_cell_detail::textHeight(text) + 24;
}

void ZQVClientHelpTableViewCell::showCellText(const std::string& text) {
  const double width = sys::Device::screenWidth();
  const double h = client_help_cell_detail::textHeight(text);
  const double rowHeight = h + 24;
  setFrame({0, 0, width, rowHeight});
  if (!nameLabel_) {
    nameLabel_ = std::make_shared<ui::Label>();
    nameLabel_->setBackgroundColor(ui::Color::clear());
    nameLabel_->setTextColor(ui::Color::rgb256(51, 51, 51));
    nameLabel_->setNumberOfLines(0);
    contentView()->addSubview(nameLabel_);
  }
  nameLabel_->setFont(client_help_cell_detail::questionFont());
  // The 24 extra points are split evenly: a text 40 high gives a row of 64 with the label from 12
  // to 52.
  nameLabel_->setFrame({15, 12, width - 40, h});
  nameLabel_->setText(text);
  if (!arrowImageView_) {
    arrowImageView_ = std::make_shared<ui::ImageView>();
    arrowImageView_->setImage(ui::Image::named("cell_accessView_2"));
    contentView()->addSubview(arrowImageView_);
  }
  // Without the image a size of 8 × 13 stands in, so the arrow's frame can still be worked out.
  const ui::Size arrow = arrowImageView_->image() ? arrowImageView_->image()->size() : ui::Size{8, 13};
  arrowImageView_->setFrame({width - 5 - arrow.width, (rowHeight - arrow.height) / 2, arrow.width, arrow.height});
  if (!line_) {
    line_ = std::make_shared<ui::View>();
    line_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
    contentView()->addSubview(line_);
  }
  line_->setFrame({15, rowHeight - 0.5, width, 0.5});
}
