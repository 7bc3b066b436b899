#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "sys/MainLoop.h"
#include "ui/Label.h"

namespace ui {

DatePicker::DatePicker(const Rect& frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, {320, 216}} : frame), date_(sys::now()) {
  setBackgroundColor(Color::white());
  label_ = std::make_shared<Label>();
  label_->setTextAlignment(TextAlignment::Center);
  label_->setFont(Font::systemFont(21));
  label_->setBackgroundColor(std::nullopt);
  refresh();
}

DatePicker::~DatePicker() = default;

void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  refresh();
}

double DatePicker::clamped(double date) const {
  if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
  if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
  return date;
}

void DatePicker::setDate(double date, bool animated) {
  date_ = clamped(date);
  refresh();
}

void DatePicker::setMinimumDate(std::optional<double> date) {
  minimumDate_ = date;
  date_ = clamped(date_);
  refresh();
}

void DatePicker::setMaximumDate(std::optional<double> date) {
  maximumDate_ = date;
  date_ = clamped(date_);
  refresh();
}

void DatePicker::setMinuteInterval(int minutes) {
  // The interval must divide an hour, as the platform requires.
  minuteInterval_ = minutes >= 1 && minutes <= 30 && 60 % minutes == 0 ? minutes : 1;
}

void DatePicker::setCountDownDuration(double seconds) {
  countDown_ = std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60);
  refresh();
}

void DatePicker::pickDate(double date) {
  if (!isEnabled()) return;
  if (mode_ == DatePickerMode::CountDownTimer) {
    setCountDownDuration(date);
  } else {
    if (minuteInterval_ > 1 && mode_ != DatePickerMode::Date) {
      double step = minuteInterval_ * 60.0;
      date = std::floor(date / step) * step;
    }
    date_ = clamped(date);
    refresh();
  }
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string DatePicker::displayedText() const {
  if (mode_ == DatePickerMode::CountDownTimer) {
    int minutes = static_cast<int>(countDown_ / 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d小时 %d分钟", minutes / 60, minutes % 60);
    return buf;
  }
  std::time_t t = static_cast<std::time_t>(std::floor(date_));
  std::tm local{};
  localtime_r(&t, &local);
  const char* format = mode_ == DatePickerMode::Date   ? "%Y-%m-%d"
                       : mode_ == DatePickerMode::Time ? "%H:%M"
                                                       : "%Y-%m-%d %H:%M";
  char buf[64];
  std::strftime(buf, sizeof buf, format, &local);
  return buf;
}

void DatePicker::refresh() {
  label_->setText(displayedText());
  setNeedsLayout();
}

void DatePicker::ensureSubviews() {
  if (subviewsAttached_) return;
  subviewsAttached_ = true;
  addSubview(label_);
}

void DatePicker::layoutSubviews() {
  ensureSubviews();
  label_->setFrame(bounds());
}

}  // namespace ui
