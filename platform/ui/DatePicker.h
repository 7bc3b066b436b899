#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/Control.h"

namespace ui {

class Label;

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Wheels for picking a date, a time or both. Dates are seconds since 1970; the wheels show them in
// the device's time zone. A person's pick is kept between the minimum and maximum dates and sends
// ValueChanged; setting the date from code sends nothing.
class DatePicker : public Control {
 public:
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
  // What the wheels show, such as "2026-03-02 08:00".
  std::string displayedText() const;

  void layoutSubviews() override;
  void didMoveToSuperview() override { ensureSubviews(); }
  const char* className() const override { return "DatePicker"; }

 private:
  double clamped(double date) const;
  void refresh();
  // Subviews join the tree once the view is owned (a view cannot adopt children while it is made).
  void ensureSubviews();
  bool subviewsAttached_ = false;

  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  double date_;
  std::optional<double> minimumDate_;
  std::optional<double> maximumDate_;
  int minuteInterval_ = 1;
  double countDown_ = 0;
  std::shared_ptr<Label> label_;
};

using DatePickerPtr = std::shared_ptr<DatePicker>;

}  // namespace ui
