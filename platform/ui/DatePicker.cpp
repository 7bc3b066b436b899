/*
 * Implements a wheel picker over two pieces of state, a date in seconds and a count-down in
 * seconds; the mode decides which one the wheels show. partsOf lists the wheels for a mode, and
 * rangeOf turns the state into each wheel's value and limits, for moving and for layout alike.
 * Changes are clamped, stored and followed by refresh(), after which layoutSubviews rewrites the
 * labels from the state. During a turn, moveWheel changes the state without an event, and
 * wheelTurnEnds compares it with the copy taken at the start to decide whether to send
 * ValueChanged.
 */
#include "ui/DatePicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "sys/MainLoop.h"
#include "ui/Canvas.h"
#include "ui/Label.h"

namespace ui {

namespace {

// The parts of a date or a count-down that have a wheel each.
enum class Part { Year, Month, Day, Hour, Minute, Hours, Minutes };

// The order is the wheels' order from left to right, and a column number elsewhere is an index
// into this list. Column 0 is therefore the year in one mode and the hour in another.
std::vector<Part> partsOf(DatePickerMode mode) {
  switch (mode) {
    case DatePickerMode::Date: return {Part::Year, Part::Month, Part::Day};
    case DatePickerMode::Time: return {Part::Hour, Part::Minute};
    case DatePickerMode::CountDownTimer: return {Part::Hours, Part::Minutes};
    case DatePickerMode::DateAndTime: break;
  }
  return {Part::Year, Part::Month, Part::Day, Part::Hour, Part::Minute};
}

// The year's wheel is wider: its rows have four digits.
double widthShare(Part part) { return part == Part::Year ? 1.5 : 1.0; }

// Expects a month from 1 to 12. Century years are leap years only when 400 divides them: February
// has 29 days in 2000 but 28 in 1900.
int daysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

std::tm localParts(double date) {
  // Rounding down rather than towards zero keeps times before 1970 in the right second: -0.5
  // belongs to second -1, not to second 0.
  std::time_t t = static_cast<std::time_t>(std::floor(date));
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// A wheel's value and its first and last rows; rows are `step` apart.
struct WheelRange {
  int value, first, last, step;
};

// std::tm counts years from 1900 and months from 0, so both are shifted to the numbers a person
// reads. The count-down drops its odd seconds first: 5400 seconds are 90 minutes, which gives 1 on
// the hours wheel and 30 on the minutes wheel.
WheelRange rangeOf(Part part, const std::tm& t, double countDown, int minuteInterval) {
  const int year = t.tm_year + 1900, month = t.tm_mon + 1;
  const int minutes = static_cast<int>(countDown / 60);
  switch (part) {
    case Part::Year: return {year, 1, 9999, 1};
    case Part::Month: return {month, 1, 12, 1};
    case Part::Day: return {t.tm_mday, 1, daysIn(year, month), 1};
    case Part::Hour: return {t.tm_hour, 0, 23, 1};
    // Integer division rounds down to a row that exists: with an interval of 15, minute 50 stands
    // on row 45, which is also the last row. The interval must not be 0 here, which
    // setMinuteInterval ensures.
    case Part::Minute: return {t.tm_min / minuteInterval * minuteInterval, 0, 60 - minuteInterval, minuteInterval};
    case Part::Hours: return {minutes / 60, 0, 23, 1};
    case Part::Minutes: return {minutes % 60, 0, 59, 1};
  }
  return {0, 0, 0, 1};
}

std::string rowText(Part part, int value) {
  const char* format = part == Part::Year      ? "%d年"
                       : part == Part::Month   ? "%d月"
                       : part == Part::Day     ? "%d日"
                       : part == Part::Hours   ? "%d小时"
                       : part == Part::Minutes ? "%d分钟"
                                               : "%02d";
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

}  // namespace

// An empty frame keeps its origin but gets a size of 320 × 216. The date starts as the current
// time.
DatePicker::DatePicker(const Rect& frame)
    : WheelPicker(frame.isEmpty() ? Rect{frame.origin, {320, 216}} : frame), date_(sys::now()) {
  setBackgroundColor(Color::white());
  setClipsToBounds(true);
}

DatePicker::~DatePicker() = default;

// Both the date and the count-down survive a change of mode. The number of wheels is brought into
// line at the next layout.
void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  refresh();
}

// The maximum is applied last, so it wins if the two limits ever cross.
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
  // A new limit pulls the current date inside it at once and sends no event. Removing the limit
  // with std::nullopt leaves the date where it is.
  date_ = clamped(date_);
  refresh();
}

void DatePicker::setMaximumDate(std::optional<double> date) {
  maximumDate_ = date;
  date_ = clamped(date_);
  refresh();
}

// 20 is kept, while 0, 7 and 45 become 1. The lower bound is tested first, so the remainder is
// never taken with 0.
void DatePicker::setMinuteInterval(int minutes) {
  // The interval must divide an hour, as the platform requires.
  minuteInterval_ = minutes >= 1 && minutes <= 30 && 60 % minutes == 0 ? minutes : 1;
  refresh();
}

void DatePicker::setCountDownDuration(double seconds) {
  // The upper bound is 23 hours 59 minutes, or 86340 seconds, the last rows of the two count-down
  // wheels.
  countDown_ = std::clamp(seconds, 0.0, 23 * 3600.0 + 59 * 60);
  refresh();
}

// In count-down mode the argument is a duration, not a date. Once past the enabled check, the
// event goes out even if the value stays the same.
void DatePicker::pickDate(double date) {
  if (!isEnabled()) return;
  if (mode_ == DatePickerMode::CountDownTimer) {
    setCountDownDuration(date);
  } else {
    if (minuteInterval_ > 1 && mode_ != DatePickerMode::Date) {
      double step = minuteInterval_ * 60.0;
      // Rounds down to a whole interval: with 15 minutes the step is 900, so 1000 becomes 900.
      // Clamping comes afterwards, so a limit that lies between two steps still holds.
      date = std::floor(date / step) * step;
    }
    date_ = clamped(date);
    refresh();
  }
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

int DatePicker::numberOfColumns() const { return static_cast<int>(partsOf(mode_).size()); }

bool DatePicker::turnWheel(int column, int rows) {
  if (column >= numberOfColumns()) return false;
  return turnWheelBy(column, rows);
}

void DatePicker::wheelTurnBegins(int) {
  turnStartDate_ = date_;
  turnStartCountDown_ = countDown_;
}

bool DatePicker::wheelTurnEnds(int) {
  // The comparison is with the start of the turn, not the last row passed, so a wheel turned away
  // and back to the same date sends nothing. Going from 31 January to February and back ends on an
  // earlier day and does count as a change.
  if (date_ == turnStartDate_ && countDown_ == turnStartCountDown_) return false;
  sendActionsForControlEvents(ControlEvent::ValueChanged);
  return true;
}

// Returns the rows really moved, which can be fewer than asked for: the month wheel at 11 turned
// by 5 stops at 12 and returns 1.
int DatePicker::moveWheel(int column, int rows) {
  const auto parts = partsOf(mode_);
  if (rows == 0 || column < 0 || column >= static_cast<int>(parts.size())) return 0;
  const Part part = parts[column];
  std::tm t = localParts(date_);
  const WheelRange range = rangeOf(part, t, countDown_, minuteInterval_);
  const int value = std::clamp(range.value + rows * range.step, range.first, range.last);
  if (value == range.value) return 0;
  // The wheel not being turned keeps its part: 5400 seconds with the hours wheel moved to 2
  // becomes 2 hours 30 minutes, 9000 seconds.
  if (part == Part::Hours || part == Part::Minutes) {
    const int minutes = static_cast<int>(countDown_ / 60);
    const int hours = part == Part::Hours ? value : minutes / 60;
    const int rest = part == Part::Minutes ? value : minutes % 60;
    setCountDownDuration(hours * 3600.0 + rest * 60.0);
    return (value - range.value) / range.step;
  }
  switch (part) {
    case Part::Year: t.tm_year = value - 1900; break;
    case Part::Month: t.tm_mon = value - 1; break;
    case Part::Day: t.tm_mday = value; break;
    case Part::Hour: t.tm_hour = value; break;
    // Only Minute gets here, since both count-down parts have returned above.
    default: t.tm_min = value; break;
  }
  // A day the new month lacks (the 31st, February's 29th) becomes the month's last.
  t.tm_mday = std::min(t.tm_mday, daysIn(t.tm_year + 1900, t.tm_mon + 1));
  // Lets mktime work out whether daylight saving applies on the new date. The flag carried over
  // from the old date could shift the hour by one when the turn crosses a clock change.
  t.tm_isdst = -1;
  // std::tm holds whole seconds only, so the date's fraction is added back; otherwise each turn
  // would cut it off.
  date_ = clamped(static_cast<double>(std::mktime(&t)) + (date_ - std::floor(date_)));
  refresh();
  // A date limit may hold the wheel short of the rows asked for.
  const WheelRange moved = rangeOf(part, localParts(date_), countDown_, minuteInterval_);
  // With a maximum on the 5th, a day wheel at 2 turned by 10 aims for 12, is clamped to 5 and
  // returns 3. Dividing by the step turns values into rows: 30 minutes at an interval of 15 are 2
  // rows.
  return (moved.value - range.value) / range.step;
}

std::string DatePicker::displayedText() const {
  if (mode_ == DatePickerMode::CountDownTimer) {
    int minutes = static_cast<int>(countDown_ / 60);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d小时 %d分钟", minutes / 60, minutes % 60);
    return buf;
  }
  std::tm local = localParts(date_);
  const char* format = mode_ == DatePickerMode::Date   ? "%Y-%m-%d"
                       : mode_ == DatePickerMode::Time ? "%H:%M"
                                                       : "%Y-%m-%d %H:%M";
  char buf[64];
  std::strftime(buf, sizeof buf, format, &local);
  return buf;
}

// Layout rewrites the labels and display repaints the band's lines, so a change of state needs
// both.
void DatePicker::refresh() {
  setNeedsLayout();
  setNeedsDisplay();
}

// Divides the width by shares. With date and time the shares add up to 5.5, so at 320 points the
// year gets about 87 and each other wheel about 58.
std::vector<Rect> DatePicker::columnFrames() const {
  const auto parts = partsOf(mode_);
  double shares = 0;
  for (Part part : parts) shares += widthShare(part);
  const Rect b = bounds();
  std::vector<Rect> frames;
  double x = 0;
  for (Part part : parts) {
    const double w = b.width() * widthShare(part) / shares;
    frames.push_back({x, 0, w, b.height()});
    x += w;
  }
  return frames;
}

// A shared edge belongs to the wheel on its right. Outside the wheels the result is -1, which
// moveWheel turns down.
int DatePicker::columnAt(double x) const {
  const auto frames = columnFrames();
  for (std::size_t c = 0; c < frames.size(); ++c)
    if (x >= frames[c].minX() && x < frames[c].maxX()) return static_cast<int>(c);
  return -1;
}

void DatePicker::layoutSubviews() {
  const auto parts = partsOf(mode_);
  const auto frames = columnFrames();
  const std::size_t rows = 2 * kRowsAround + 1;
  // Existing columns are reused and only the difference in number is removed or added. A column is
  // not tied to a part: its labels are rewritten below for whatever part now has its index.
  while (columns_.size() > parts.size()) {
    columns_.back()->removeFromSuperview();
    columns_.pop_back();
  }
  while (columns_.size() < parts.size()) {
    auto column = std::make_shared<View>();
    column->setBackgroundColor(std::nullopt);
    column->setOpaque(false);
    // Touches and the wheel belong to the picker, which knows the wheel under them.
    column->setUserInteractionEnabled(false);
    for (std::size_t r = 0; r < rows; ++r) {
      auto label = std::make_shared<Label>();
      label->setTextAlignment(TextAlignment::Center);
      label->setBackgroundColor(std::nullopt);
      column->addSubview(label);
    }
    addSubview(column);
    columns_.push_back(column);
  }
  const std::tm t = localParts(date_);
  // At a height of 216 and rows of 36 the middle row starts at 90, and the row above it at 54.
  const double middle = (bounds().height() - kRowHeight) / 2;
  for (std::size_t c = 0; c < parts.size(); ++c) {
    columns_[c]->setFrame(frames[c]);
    columns_[c]->setAlpha(shownAlpha());
    const WheelRange range = rangeOf(parts[c], t, countDown_, minuteInterval_);
    for (int k = -kRowsAround; k <= kRowsAround; ++k) {
      // Relies on the column holding nothing but the labels added above, in row order: index 0 is
      // the topmost row and index kRowsAround the middle one.
      auto label = std::static_pointer_cast<Label>(columns_[c]->subviews()[k + kRowsAround]);
      const int value = range.value + k * range.step;
      const bool shown = value >= range.first && value <= range.last;
      // Rows past either end stay in place with empty text, so in January nothing shows above the
      // middle band.
      label->setText(shown ? rowText(parts[c], value) : "");
      label->setFont(Font::systemFont(k == 0 ? 21 : 18));
      label->setTextColor(k == 0 ? Color::black() : Color::gray());
      label->setFrame({0, middle + k * kRowHeight, frames[c].width(), kRowHeight});
    }
  }
}

void DatePicker::draw(Canvas& canvas, const Rect&) {
  const Rect b = bounds();
  // Must match the middle row's position in layoutSubviews, or the two lines would no longer frame
  // the chosen value.
  const double top = (b.height() - kRowHeight) / 2;
  Canvas::Stroke line;
  line.color = shownColor(Color::rgb255(200, 199, 204));
  line.width = 0.5;
  canvas.drawLine({0, top}, {b.width(), top}, line);
  canvas.drawLine({0, top + kRowHeight}, {b.width(), top + kRowHeight}, line);
}

}  // namespace ui
