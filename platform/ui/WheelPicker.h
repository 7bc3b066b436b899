#pragma once
#include "ui/Control.h"
#include "ui/WheelTarget.h"

namespace ui {

// What a person does to a picker's wheels, the same on every picker (the date picker, the picker
// view). Each wheel shows its row in a middle band, kRowsAround rows above and below it.
// - A vertical drag over a wheel turns it a row for every row height the finger travels (the finger
//   going up brings later rows in); the wheel rests on the row in the band when the finger lifts.
// - A tap on a row above or below the band turns the wheel to that row.
// - A mouse wheel over it turns it a row per notch; a touchpad's scroll a row per row height.
// A wheel stops at its ends. A turn that leaves a wheel elsewhere is told once, when the wheel comes
// to rest. The picker keeps its touches and the wheel over it: nothing behind it hears them.
class WheelPicker : public Control, public WheelTarget {
 public:
  static constexpr int kRowsAround = 2;
  // How far a finger may wander and still tap.
  static constexpr double kTapSlop = 10;

  bool turnByWheel(Point location, Point delta, Point notches) override;
  bool followsDrags() const override { return true; }

 protected:
  explicit WheelPicker(const Rect& frame);

  // --- The picker's side ---
  // The wheel under `x` (the picker's coordinates), or -1.
  virtual int wheelAt(double x) = 0;
  virtual double wheelRowHeight(int wheel) = 0;
  // Moves `wheel` by `rows` (positive: later rows) as far as its ends allow and tells nobody;
  // returns the rows it really moved.
  virtual int moveWheel(int wheel, int rows) = 0;
  // A turn of `wheel` begins: the picker notes where it stands...
  virtual void wheelTurnBegins(int wheel) = 0;
  // ...and ends: the picker tells of a change since. True when there was one.
  virtual bool wheelTurnEnds(int wheel) = 0;

  // A whole turn by `rows`, as a person's: told when it changed something.
  bool turnWheelBy(int wheel, int rows);

  bool beginTracking(const Touch& touch) override;
  bool continueTracking(const Touch& touch) override;
  void endTracking(const Touch& touch) override;
  void cancelTracking() override;

 private:
  void endTurnUnderFinger();

  int trackedWheel_ = -1;
  Point trackStart_;
  // The rows the wheel really turned under the finger, so that past an end the finger runs on alone.
  int trackedRows_ = 0;
  bool wandered_ = false;
  // The wheel the desktop's wheel turned last, and the part of a row it has turned since.
  int wheelWheel_ = -1;
  double wheelRest_ = 0;
};

}  // namespace ui
