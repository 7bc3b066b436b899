/*
 * Draws one button inset by 15 on each side of the strip and dresses it from a table of style
 * codes. The button has no title or background colour set until setButtonStyleWithType() finds its
 * code, and does nothing on a tap until addTarget() is called.
 */
#include "studyfeed/cards/ZQVBottomButtonView.h"

#include "studyfeed/cards/FeedCardStyle.h"
#include "ui/Button.h"
#include "ui/Label.h"

ZQVBottomButtonView::ZQVBottomButtonView(const ui::Rect& frame) : ui::View(frame) {
  button_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button_->titleLabel()->setFont(feedcard::font(17, 17, 16, 16));
  button_->setTitleColor(ui::Color::white());
  button_->setCornerRadius(3);
  button_->setFrame({15, 15, frame.width() - 30, frame.height() - 30});
  addSubview(button_);
}

void ZQVBottomButtonView::setButtonStyleWithType(int type) {
  struct Style {
    int type;
    const char* title;
    ui::Color color;
  };
  static const Style kStyles[] = {
      {10, "去岚舟网补练作业", feedcard::rgb(252, 97, 86)}, {11, "去岚舟网订正错题", feedcard::rgb(245, 166, 35)},
      {20, "再练一练", feedcard::rgb(74, 144, 226)},        {21, "去补练作业", feedcard::rgb(252, 97, 86)},
      {30, "查看作文详情", feedcard::rgb(74, 144, 226)},    {40, "播放老师的讲解", feedcard::rgb(74, 144, 226)},
  };
  // The codes in the table are unique, so at most one entry applies; an unknown code falls through
  // without touching the button.
  for (const auto& style : kStyles) {
    if (style.type != type) continue;
    button_->setTitle(style.title);
    button_->setBackgroundColor(style.color);
  }
}

void ZQVBottomButtonView::addTarget(std::function<void()> action) {
  // An empty std::function would throw when called on a tap, so it is never attached.
  if (!button_ || !action) return;
  button_->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
}
