/*
 * Stacks a picture and a translucent text strip in one view. The picture fills the bounds, and the
 * strip is placed again at each layout pass, so both follow a change of size.
 */
#include "messaging/IMRemarkImageView.h"

#include <algorithm>

#include "ui/ImageView.h"
#include "ui/Label.h"

IMRemarkImageView::IMRemarkImageView(const ui::Rect& frame) : ui::View(frame) {
  imageView_ = std::make_shared<ui::ImageView>();
  addSubview(imageView_);
  remarkLabel_ = std::make_shared<ui::Label>();
  remarkLabel_->setFont(ui::Font::systemFont(12));
  remarkLabel_->setTextColor(ui::Color::white());
  remarkLabel_->setTextAlignment(ui::TextAlignment::Center);
  remarkLabel_->setBackgroundColor(ui::Color::white(0, 0.5));
  // Hidden until setRemark() gets a text, so an avatar without a remark shows no empty dark band.
  remarkLabel_->setHidden(true);
  addSubview(remarkLabel_);
  setClipsToBounds(true);
}

void IMRemarkImageView::setImage(ui::ImagePtr image) { imageView_->setImage(std::move(image)); }
ui::ImagePtr IMRemarkImageView::image() const { return imageView_->image(); }

void IMRemarkImageView::setRemark(const std::string& remark) {
  remarkLabel_->setText(remark);
  remarkLabel_->setHidden(remark.empty());
}

std::string IMRemarkImageView::remark() const { return remarkLabel_->text(); }

void IMRemarkImageView::layoutSubviews() {
  ui::View::layoutSubviews();
  const ui::Size size = bounds().size;
  imageView_->setFrame(bounds());
  // A quarter of the height, but at least 14 to leave room for the text: a view 80 high gets a
  // strip of 20 starting at 60, one 40 high gets 14 starting at 26.
  const double strip = std::max(14.0, size.height / 4);
  remarkLabel_->setFrame({0, size.height - strip, size.width, strip});
}
