/*
 * Builds a bar of equal-width buttons and passes their taps to a weakly held delegate. The owner
 * sets the frame and the button count before calling showNotificationLowBarView, which reads both;
 * a later change to either needs another call to rebuild the buttons.
 */
#include "notices/screens/ZQVNotificationLowBarView.h"

#include "ui/Button.h"
#include "ui/Image.h"

namespace notification_low_bar_detail {
const ui::Color kBarLineGrey = ui::Color::rgb256(204, 204, 204);
const ui::Color kBarGreen = ui::Color::rgb256(99, 163, 9);
}  // namespace notification_low_bar_detail

using namespace notification_low_bar_detail;

void ZQVNotificationLowBarView::addButton(const std::string& title, const std::string& picture,
                                          void (ZQVNotificationLowBarView::*action)(), double x, double width) {
  auto button = std::make_shared<ui::Button>(ui::Rect(x, 0, width, bounds().height()));
  button->setTitle(title);
  button->setTitleColor(kBarGreen);
  button->setImage(ui::Image::named(picture));
  button->setTitleEdgeInsets({0, 2, 0, 0});
  button->setImageEdgeInsets({0, 0, 0, 2});
  button->addTarget(self<ZQVNotificationLowBarView>(), action, ui::ControlEvent::TouchUpInside);
  addSubview(button);
  buttons_.push_back(button);
}

void ZQVNotificationLowBarView::showNotificationLowBarView() {
  // buttons_ and lines_ record what the last call added, so the views are detached before the
  // vectors are cleared. Without this a second call would stack new buttons on the old ones.
  for (const auto& button : buttons_) button->removeFromSuperview();
  for (const auto& line : lines_) line->removeFromSuperview();
  buttons_.clear();
  lines_.clear();
  const double w = bounds().width(), h = bounds().height();
  setBackgroundColor(ui::Color::white());
  auto addLine = [this](const ui::Rect& frame) {
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(kBarLineGrey);
    addSubview(line);
    lines_.push_back(line);
  };
  addLine(ui::Rect(0, 0, w, 0.5));
  using Bar = ZQVNotificationLowBarView;
  if (buttonCount_ == 3) {
    // With w = 300 the buttons start at 0, 100 and 200 and the dividers stand at 100 and 200. The
    // dividers are added after the buttons so that they lie on top.
    addButton("新建", "hs_editor_icon_image", &Bar::reSendOnClick, 0, w / 3);
    addButton("转发", "hs_turn_icon_image", &Bar::transmitOnClick, w / 3, w / 3);
    addButton("删除", "hs_delete_Icon_image", &Bar::deleteOnClick, 2 * w / 3, w / 3);
    addLine(ui::Rect(w / 3, 0, 0.5, h));
    addLine(ui::Rect(2 * w / 3, 0, 0.5, h));
  } else if (buttonCount_ == 2) {
    addButton("新建", "hs_editor_icon_image", &Bar::reSendOnClick, 0, w / 2);
    addButton("删除", "hs_delete_Icon_image", &Bar::deleteOnClick, w / 2, w / 2);
    addLine(ui::Rect(w / 2, 0, 0.5, h));
  } else {
    addButton("删除", "hs_delete_Icon_image", &Bar::deleteOnClick, 0, w);
  }
}

void ZQVNotificationLowBarView::reSendOnClick() {
  // delegate() locks the weak pointer, so a tap after the owner is gone does nothing.
  if (auto d = delegate()) d->isClickNotificationLowNewSend();
}
void ZQVNotificationLowBarView::transmitOnClick() {
  if (auto d = delegate()) d->isClickNotificationLowTransmit();
}
void ZQVNotificationLowBarView::deleteOnClick() {
  if (auto d = delegate()) d->isClickNotificationLowDelete();
}
