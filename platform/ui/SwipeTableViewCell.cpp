/*
 * Turns a horizontal drag on a table cell into a slide of its content view, which uncovers buttons
 * lying behind it. Touches go to the base cell until the drag proves horizontal; then the base
 * touch is cancelled and the finger drives offset_. Offset changes pass through setOffset, which
 * clamps and lays out at once, and layoutSubviews turns offset_ into frames. Lifting the finger
 * calls release, which settles the cell open or closed.
 */
#include "ui/SwipeTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "ui/Button.h"
#include "ui/TableView.h"

namespace ui {

namespace {
constexpr double kSlideSlop = 10;
}

SwipeTableViewCell::SwipeTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

SwipeTableViewCell::~SwipeTableViewCell() = default;

// Replaces the whole set: the old views leave the cell before new ones are built, so a second call
// does not pile buttons up.
void SwipeTableViewCell::setRightButtons(const std::vector<SwipeButton>& buttons, double buttonWidth) {
  for (auto& b : buttonViews_) b->removeFromSuperview();
  buttonViews_.clear();
  buttons_ = buttons;
  buttonWidth_ = buttonWidth;
  for (const SwipeButton& spec : buttons_) {
    auto button = std::make_shared<Button>();
    button->setBackgroundColor(spec.color);
    button->setTag(spec.tag);
    if (spec.image) button->setImage(spec.image);
    if (!spec.title.empty()) {
      button->setTitle(spec.title);
      button->setTitleColor(Color::white());
    }
    // The cell owns the button and the button its action, so a strong pointer here would form a
    // cycle and keep the cell alive.
    std::weak_ptr<SwipeTableViewCell> weak = self<SwipeTableViewCell>();
    long tag = spec.tag;
    button->addAction(
        [weak, tag](Control&) {
          auto cell = weak.lock();
          if (!cell) return;
          if (auto d = cell->swipeDelegate()) d->swipeTableViewCellDidTapButton(*cell, tag);
        },
        ControlEvent::TouchUpInside);
    // Behind the content view, so the content covers the buttons until it slides.
    insertSubviewBelow(button, contentView());
    buttonViews_.push_back(button);
  }
  setNeedsLayout();
}

double SwipeTableViewCell::buttonsWidth() const { return buttonWidth_ * static_cast<double>(buttons_.size()); }

void SwipeTableViewCell::setOffset(double offset) {
  // With no buttons the upper bound is 0, so the cell cannot move.
  offset_ = std::clamp(offset, 0.0, buttonsWidth());
  setNeedsLayout();
  layoutIfNeeded();
}

void SwipeTableViewCell::openButtons(bool animated) {
  if (buttons_.empty()) return;
  View::animateWithDuration(animated ? kSlideDuration : 0, [this] { setOffset(buttonsWidth()); });
}

void SwipeTableViewCell::slideBack(bool animated) {
  if (offset_ == 0) return;
  View::animateWithDuration(animated ? kSlideDuration : 0, [this] { setOffset(0); });
}

void SwipeTableViewCell::slideBackAllOthers() {
  for (auto v = superview(); v; v = v->superview()) {
    if (auto* table = dynamic_cast<TableView*>(v.get())) {
      for (const auto& cell : table->visibleCells()) {
        auto* swipe = dynamic_cast<SwipeTableViewCell*>(cell.get());
        if (swipe && swipe != this) swipe->slideBack(true);
      }
      return;
    }
  }
}

void SwipeTableViewCell::beginSliding() {
  sliding_ = true;
  slideStart_ = offset_;
  if (auto d = swipeDelegate()) d->swipeTableViewCellWillBeginSliding(*this);
}

void SwipeTableViewCell::release() {
  sliding_ = false;
  // Exactly half closes: with two buttons 80 wide, 80 slides back and 81 opens.
  if (offset_ > buttonsWidth() / 2) {
    openButtons(true);
  } else {
    slideBack(true);
  }
}

void SwipeTableViewCell::swipe(double dx) {
  if (buttons_.empty()) return;
  beginSliding();
  setOffset(slideStart_ - dx);
  release();
}

void SwipeTableViewCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  sliding_ = false;
  setOffset(0);
}

void SwipeTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  Rect b = bounds();
  Rect content = contentView()->frame();
  contentView()->setFrame({content.x() - offset_, content.y(), content.width(), content.height()});
  // Buttons stay fixed at the right edge, in list order: in a 320 wide cell two 80 wide ones start
  // at 160 and 240.
  double x = b.width() - buttonsWidth();
  for (auto& button : buttonViews_) {
    button->setFrame({x, 0, buttonWidth_, b.height()});
    button->setHidden(offset_ <= 0);
    x += buttonWidth_;
  }
}

void SwipeTableViewCell::touchesBegan(const Touches& touches, const Event& event) {
  if (touches.empty()) return;
  touchStart_ = touches.front()->locationInWindow;
  sliding_ = false;
  // An open cell keeps the touch from the base class, so the tap that closes it is not also
  // handled as a tap on the row.
  touchPassed_ = !isOpen();
  if (touchPassed_) TableViewCell::touchesBegan(touches, event);
}

void SwipeTableViewCell::touchesMoved(const Touches& touches, const Event& event) {
  if (touches.empty()) return;
  Point p = touches.front()->locationInWindow;
  double dx = p.x - touchStart_.x, dy = p.y - touchStart_.y;
  if (!sliding_ && !buttons_.empty() && std::abs(dx) > kSlideSlop && std::abs(dx) > std::abs(dy)) {
    if (touchPassed_) {
      // The base class saw this touch begin, so it is told of the cancellation before the slide
      // takes over; clearing the flag stops further forwarding.
      TableViewCell::touchesCancelled(touches, event);
      touchPassed_ = false;
    }
    beginSliding();
  }
  if (sliding_) {
    setOffset(slideStart_ - dx);
  } else if (touchPassed_) {
    TableViewCell::touchesMoved(touches, event);
  }
}

void SwipeTableViewCell::touchesEnded(const Touches& touches, const Event& event) {
  if (sliding_) {
    release();
  } else if (!touchPassed_) {
    slideBack(true);  // a tap on an open cell only closes it
  } else {
    TableViewCell::touchesEnded(touches, event);
  }
}

void SwipeTableViewCell::touchesCancelled(const Touches& touches, const Event& event) {
  if (sliding_) release();
  if (touchPassed_) TableViewCell::touchesCancelled(touches, event);
}

}  // namespace ui
