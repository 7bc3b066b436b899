#pragma once
#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
}

// The action strip at the foot of a feed card: one wide rounded button whose title and colour
// come from a style code. The card that owns it decides what a tap does.
class ZQVBottomButtonView : public ui::View {
 public:
  explicit ZQVBottomButtonView(const ui::Rect& frame);

  // 10, 11, 20, 21, 30 or 40; any other code keeps the current title and colour.
  void setButtonStyleWithType(int type);
  // Runs `action` when the button is tapped.
  void addTarget(std::function<void()> action);
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const char* className() const override { return "ZQVBottomButtonView"; }

 private:
  std::shared_ptr<ui::Button> button_;
};
