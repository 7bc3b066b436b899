/*
 * Shows one class name per row from a JSON array. Subviews are made in build(), not in the
 * constructor, so a cell has to come from initWithStyle(): showCellWithDataSource() uses the label
 * and the line without checking them. Each call with a valid row then sets both the text and the
 * separator, which keeps a reused row from showing its former class.
 */
#include "contacts/screens/ZQVContactClassListTableViewCell.h"

#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<ZQVContactClassListTableViewCell> ZQVContactClassListTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVContactClassListTableViewCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void ZQVContactClassListTableViewCell::build() {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = rowWidth_;
  setFrame(ui::Rect(0, 0, width, 44));
  setBackgroundColor(ui::Color::white());
  // At width 320 the label runs from 15 to 285, clear of the arrow that starts at 298.
  classNameLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 0, width - 50, 44));
  classNameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(classNameLabel_);
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
  createAccessImageView();
}

void ZQVContactClassListTableViewCell::showCellWithDataSource(const sys::Json& classes, const ui::IndexPath& indexPath) {
  if (!classes.is_array() || indexPath.row < 0 || indexPath.row >= int(classes.size())) return;
  const sys::Json& klass = classes[std::size_t(indexPath.row)];
  // An entry that is no object, or has a missing or null "className", gives an empty text rather
  // than the last class's name.
  const auto it = klass.is_object() ? klass.find("className") : klass.end();
  classNameLabel_->setText(klass.is_object() && it != klass.end() && !it->is_null() ? sys::describe(*it) : "");
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(classes.size()));
}

void ZQVContactClassListTableViewCell::setLastLineViewFrameWithLast(bool last) {
  const double x = last ? 0 : 15;
  lineView_->setFrame(ui::Rect(x, 43.5, rowWidth_ - x, 0.5));
}

void ZQVContactClassListTableViewCell::createAccessImageView() {
  if (accessImageView_) return;
  accessImageView_ = std::make_shared<ui::ImageView>(ui::Rect(rowWidth_ - 22, 15, 8, 13));
  accessImageView_->setImage(ui::Image::named("cell_accessView"));
  accessImageView_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(accessImageView_);
}

void ZQVContactClassListTableViewCell::removeAccessImageView() {
  if (!accessImageView_) return;
  accessImageView_->setHidden(true);
  accessImageView_->removeFromSuperview();
  // Dropping the pointer lets createAccessImageView() build a new arrow; it returns early while
  // one is held.
  accessImageView_.reset();
}
