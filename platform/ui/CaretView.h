#pragma once
#include <memory>

#include "ui/View.h"

namespace sys {
class Timer;
}

namespace ui {

// The blinking bar where typing goes in a text input being edited: on for half a second, off for
// half a second, on the main loop's clock. Each key press shows it steadily again, so it does not
// blink away while a person types.
class CaretView : public View {
 public:
  static constexpr double kWidth = 2;
  static constexpr double kBlinkInterval = 0.5;

  CaretView();
  ~CaretView() override;

  // Shows the caret and starts its blinking over (editing began, text was typed, the caret moved).
  void restartBlinking();
  // Hides the caret and stops its clock (editing ended).
  void stopBlinking();
  bool isBlinking() const { return timer_ != nullptr; }

  const char* className() const override { return "CaretView"; }

 private:
  std::shared_ptr<sys::Timer> timer_;
};

}  // namespace ui
