#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/WheelPicker.h"

namespace ui {

class Label;

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Wheels for picking a date, a time or both. Dates are seconds since 1970; the wheels show them in
// the device's time zone, one wheel per part: year, month and day ("2026年", "3月", "2日"), then
// hour and minute; the count-down timer has hours and minutes. Each wheel shows its value in the
// middle band with two rows above and below it.
//
// A person turns one wheel at a time, as every picker's wheels turn (WheelPicker), a row per
// kRowHeight points of a drag. A wheel runs from its first row to its last (a month's days, a year's
// months) and the date stays between the minimum and maximum dates; each turn that changes the date
// sends one ValueChanged, when the wheel comes to rest. Setting the date from code sends nothing.
class DatePicker : public WheelPicker {
 public:
  static constexpr double kRowHeight = 36;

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

  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& rect) override;
  void didMoveToSuperview() override { setNeedsLayout(); }
  const char* className() const override { return "DatePicker"; }

 protected:
  int wheelAt(double x) override { return columnAt(x); }
  double wheelRowHeight(int) override { return kRowHeight; }
  int moveWheel(int column, int rows) override;
  void wheelTurnBegins(int) override;
  bool wheelTurnEnds(int) override;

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
  // Where the wheels stood when the turn under way began.
  double turnStartDate_ = 0;
  double turnStartCountDown_ = 0;
};

using DatePickerPtr = std::shared_ptr<DatePicker>;

}  // namespace ui
