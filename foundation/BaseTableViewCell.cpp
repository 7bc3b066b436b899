/*
 * Provides a basic list cell and a load-more row. The basic cell adds its line and long-press
 * recognizer once in setup, places its parts again at each layout pass and reports a press through
 * its delegate. The load-more row keeps one spinner and one label, and each of its looks sets the
 * text, measures it and recentres the parts for the row's current size.
 */
#include "foundation/BaseTableViewCell.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "ui/Controls.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<BaseTableViewCell> BaseTableViewCell::create(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier) {
  auto cell = std::make_shared<BaseTableViewCell>(style, reuseIdentifier);
  // Run after construction because setup is virtual and takes a weak pointer to the cell, which
  // needs a shared owner to exist already.
  cell->setup();
  return cell;
}

void BaseTableViewCell::setup() {
  bottomLineView_ = std::make_shared<ui::View>();
  bottomLineView_->setBackgroundColor(ui::Color::rgb255(207, 210, 213, 0.7));
  contentView()->addSubview(bottomLineView_);
  textLabel()->setBackgroundColor(ui::Color::clear());
  addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
      [weak = std::weak_ptr<BaseTableViewCell>(self<BaseTableViewCell>())](ui::GestureRecognizer& r) {
        if (auto cell = weak.lock()) cell->headerLongPress(r);
      }));
}

void BaseTableViewCell::layoutSubviews() {
  // The base lays out first, then these frames replace its own. The text starts at 10 + 34 + 10 =
  // 54 and keeps the width the base gave it.
  ui::TableViewCell::layoutSubviews();
  imageView()->setFrame({10, 8, 34, 34});
  auto f = textLabel()->frame();
  textLabel()->setFrame({imageView()->frame().maxX() + 10, f.y(), f.width(), f.height()});
  auto content = contentView()->frame();
  if (bottomLineView_) bottomLineView_->setFrame({0, content.height() - 0.5, content.width(), 0.5});
}

void BaseTableViewCell::headerLongPress(ui::GestureRecognizer& recognizer) {
  // A long press passes through several states; reacting to the first alone gives one report per
  // press.
  if (recognizer.state() != ui::GestureState::Began) return;
  auto d = delegate();
  // Without a delegate or an index path the press is dropped, so the list has to set both.
  if (d && indexPath_) d->cellImageViewLongPressAtIndexPath(*indexPath_);
}

// --- Load-more cell ---

namespace {
// Shared by the label and the measuring calls, so that measured widths match the drawn text.
ui::Font moreFont() { return ui::Font::systemFont(14); }
}  // namespace

std::shared_ptr<ZQVMoreCell> ZQVMoreCell::initWithFrame(const ui::Rect& frame) {
  auto cell = std::make_shared<ZQVMoreCell>();
  cell->setFrame(frame);
  double H = frame.height();
  cell->setBackgroundColor(ui::Color::rgb255(226, 231, 237));
  cell->avState_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  // Starting positions only; each look sets the label's frame again, and startAnimation the
  // spinner's too.
  cell->avState_->setFrame({130, H / 2 - 10, 20, 20});
  cell->addSubview(cell->avState_);
  cell->lblContent_ = std::make_shared<ui::Label>(ui::Rect(cell->avState_->frame().maxX() + 10, H / 2 - 8, 200, 16));
  cell->lblContent_->setBackgroundColor(ui::Color::clear());
  cell->lblContent_->setTextAlignment(ui::TextAlignment::Center);
  cell->lblContent_->setFont(moreFont());
  cell->lblContent_->setTextColor(ui::Color::rgb255(87, 108, 137));
  cell->addSubview(cell->lblContent_);
  return cell;
}

void ZQVMoreCell::startAnimation() {
  double W = frame().width(), H = frame().height();
  double w = ZQVCustomExtraUI::adjustWithFont(moreFont(), "加载中...", {W, H}).width;
  // Spinner and text are placed as a group: in a row 320 wide with a text of 60, the spinner
  // starts at 115 and the text at 140.
  avState_->setFrame({(W - w - 20) / 2 - 5, H / 2 - 10, 20, 20});
  lblContent_->setFrame({avState_->frame().x() + 25, H / 2 - 8, w, 16});
  lblContent_->setText("加载中...");
  avState_->setHidden(false);
  avState_->startAnimating();
}

// Shared by the looks without a spinner: a text of 80 in a row of 320 starts at 120.
void ZQVMoreCell::centreText(const std::string& text) {
  double W = frame().width(), H = frame().height();
  double w = ZQVCustomExtraUI::adjustWithFont(moreFont(), text, {W, H}).width;
  lblContent_->setFrame({(W - w) / 2, H / 2 - 8, w, 16});
  lblContent_->setText(text);
  avState_->stopAnimating();
  avState_->setHidden(true);
}

void ZQVMoreCell::stopAnimation() { centreText("上拉加载更多"); }

void ZQVMoreCell::failAcimation() {
  centreText("加载失败");
  // The other looks leave the tag as it is.
  setTag(50);
}

void ZQVMoreCell::noDataAnimation() { centreText("没有相关数据"); }
