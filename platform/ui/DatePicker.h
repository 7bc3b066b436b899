#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/WheelTarget.h"

namespace ui {

class Label;

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Wheels for picking a date, a time or both. Dates are seconds since 1970; the wheels show them in
// the device's time zone, one wheel per part: year, month and day ("2026年", "3月", "2日"), then
// hour and minute; the count-down timer has hours and minutes. Each wheel shows its value in the
// middle band with two rows above and below it.
//
// A person turns one wheel at a time: a vertical drag over it moves it a row for every kRowHeight
// points (the finger going up brings later values in), and so does the wheel of a mouse or a
// touchpad over it. A wheel runs from its first row to its last (a month's days, a year's months)
// and the date stays between the minimum and maximum dates; each change sends ValueChanged.
// Setting the date from code sends nothing.
class DatePicker : public Control, public WheelTarget {
 public:
  static constexpr double kRowHeight = 36;
  static constexpr int kRowsAround = 2;

  explicit DatePicker(const Rect& frame = {});
  ~DatePicker() override;

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode);
  double date() const { return date_; }
  void setDate(double date, bool animated = false);
  const std::optional<double>& minimumDate() const { return minimumDate_; }
  void setMinimumDate(std::optional<double> date);
  const std::optional<double>& maximumDate() const { return maximumDate_; }
  void setMaximumDate(std::optional<double> date);
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int minutes);
  // Count-down mode: seconds.
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);

  // A person turns the wheels to `date`.
  void pickDate(double date);
  // A person turns wheel `column` (0: the leftmost) by `rows` rows, positive towards later values.
  // False when nothing changed (no such wheel, disabled, or already at an end or a limit).
  bool turnWheel(int column, int rows);
  int numberOfColumns() const;
  // What the wheels show, such as "2026-03-02 08:00".
  std::string displayedText() const;

  bool turnByWheel(Point location, Point delta) override;
  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& rect) override;
  void didMoveToSuperview() override { setNeedsLayout(); }
  const char* className() const override { return "DatePicker"; }

 protected:
  bool beginTracking(const Touch& touch) override;
  bool continueTracking(const Touch& touch) override;
  void endTracking(const Touch& touch) override { trackedColumn_ = -1; }
  void cancelTracking() override { trackedColumn_ = -1; }

 private:
  double clamped(double date) const;
  void refresh();
  // The wheels' frames, left to right.
  std::vector<Rect> columnFrames() const;
  int columnAt(double x) const;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  double date_;
  std::optional<double> minimumDate_;
  std::optional<double> maximumDate_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
  // One view per wheel holding its rows' labels.
  std::vector<std::shared_ptr<View>> columns_;
  int trackedColumn_ = -1;
  double trackStartY_ = 0;
  int trackedRows_ = 0;
  int wheelColumn_ = -1;
  double wheelRest_ = 0;
};

using DatePickerPtr = std::shared_ptr<DatePicker>;

}  // namespace ui
