/*
 * Draws a two-part switch from one background picture, two buttons and a red point on each button.
 * item_ holds the chosen part: 0 is the left one and any other value is drawn as the right one. A
 * tap stores the part, repaints through reLoadView and then tells the delegate, and a posted
 * kLeftClickWithLogout notification acts as a left tap.
 */
#include "notices/screens/ZQVHomeSchoolHeadSegView.h"

#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace home_school_head_detail {
ui::Color headGreen() { return ui::Color::rgb256(99, 163, 9); }
}  // namespace home_school_head_detail

std::shared_ptr<ZQVHomeSchoolHeadSegView> ZQVHomeSchoolHeadSegView::initWithFrame(const ui::Rect& frame) {
  // The view must already be owned by a shared_ptr when it is set up, because the setup calls
  // self() for the observer and the button targets.
  std::shared_ptr<ZQVHomeSchoolHeadSegView> view(new ZQVHomeSchoolHeadSegView(frame));
  view->item_ = 0;
  view->showHomeSchoolHeadSegView();
  return view;
}

ZQVHomeSchoolHeadSegView::~ZQVHomeSchoolHeadSegView() {
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

void ZQVHomeSchoolHeadSegView::showHomeSchoolHeadSegView() {
  // The fixed size replaces the frame passed to initWithFrame. On a screen 320 wide the left edge
  // is (320 - 121) / 2 = 99.5.
  setFrame(ui::Rect((sys::Device::screenWidth() - 121) / 2, 7, 121, 30));
  setBackgroundColor(ui::Color::clear());
  // The check keeps a repeated call from registering a second observer, which would make one
  // notification count as two taps.
  if (!observerToken_) {
    observerToken_ = std::make_shared<int>(0);
    std::weak_ptr<ZQVHomeSchoolHeadSegView> weak = self<ZQVHomeSchoolHeadSegView>();
    sys::NotificationCenter::defaultCenter().addObserver(observerToken_, kLeftClickWithLogout,
                                                         [weak](const sys::Notification&) {
                                                           if (auto view = weak.lock()) view->leftClick();
                                                         });
  }
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 121, 30));
  headImageView_->setImage(ui::Image::named("top_home_school_head_1_image"));
  addSubview(headImageView_);
  // The point is passed by reference, so the helper fills leftPointView_ or rightPointView_ while
  // it returns the button.
  auto makeButton = [this](double x, const std::string& title, const ui::Color& color, void (ZQVHomeSchoolHeadSegView::*tap)(),
                           std::shared_ptr<ui::View>& point) {
    auto button = std::make_shared<ui::Button>(ui::Rect(x, 1, 60, 30));
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setTitleColor(color);
    button->addTarget(self<ZQVHomeSchoolHeadSegView>(), tap, ui::ControlEvent::TouchUpInside);
    point = std::make_shared<ui::View>(ui::Rect(45, 3, 8, 8));
    point->setCornerRadius(4);
    point->setBackgroundColor(ui::Color::rgb256(250, 58, 48));
    button->addSubview(point);
    addSubview(button);
    return button;
  };
  // The buttons cover 0 to 60 and 61 to 121, which together with the gap of 1 fills the width of
  // 121.
  leftButton_ = makeButton(0, "通知", home_school_head_detail::headGreen(), &ZQVHomeSchoolHeadSegView::leftClick,
                           leftPointView_);
  rightButton_ = makeButton(61, "消息", ui::Color::white(), &ZQVHomeSchoolHeadSegView::rightClick, rightPointView_);
  // Both points start hidden. This has to follow both makeButton calls, since it uses the two
  // point views.
  redPointLeft(true, true);
}

void ZQVHomeSchoolHeadSegView::leftClick() {
  item_ = 0;
  reLoadView(item_);
  // The delegate is told last, so if it reads item() it already finds the new part.
  if (auto delegate = delegate_.lock()) delegate->isHeadClickItem(item_);
}

void ZQVHomeSchoolHeadSegView::rightClick() {
  item_ = 1;
  reLoadView(item_);
  if (auto delegate = delegate_.lock()) delegate->isHeadClickItem(item_);
}

void ZQVHomeSchoolHeadSegView::modificationFocusShow(long item) {
  item_ = item;
  reLoadView(item);
}

void ZQVHomeSchoolHeadSegView::reLoadView(long item) {
  // The value is not limited to 0 and 1: 2 is also drawn as the right part, and item() would still
  // return 2.
  const bool right = item != 0;
  headImageView_->setImage(ui::Image::named(right ? "top_home_school_head_2_image" : "top_home_school_head_1_image"));
  leftButton_->setTitleColor(right ? ui::Color::white() : home_school_head_detail::headGreen());
  rightButton_->setTitleColor(right ? home_school_head_detail::headGreen() : ui::Color::white());
}

void ZQVHomeSchoolHeadSegView::redPointLeft(bool hideLeft, bool hideRight) {
  leftPointView_->setHidden(hideLeft);
  rightPointView_->setHidden(hideRight);
}
