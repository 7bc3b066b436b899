#pragma once
#include <memory>
#include <vector>

#include "ui/Color.h"
#include "ui/TextRange.h"
#include "ui/View.h"

namespace sys {
class Timer;
}

namespace ui {

class Label;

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

// The tint behind the selected text of a text input (Ctrl+A selects it all): one band a line the
// selection covers, laid over the label that draws the text, which it follows in frame.
class TextSelectionView : public View {
 public:
  // How much of the input's tint the bands take: the text stays readable through them.
  static constexpr double kTintAlpha = 0.25;

  TextSelectionView();
  // Shows `range` of what `label` draws (hidden for an empty range), in `tint` at kTintAlpha.
  void showRange(const Label& label, TextRange range, const Color& tint);
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "TextSelectionView"; }

 private:
  std::vector<Rect> bands_;
  Color color_ = Color::clear();
};

}  // namespace ui
