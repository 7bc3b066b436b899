/*
 * Formats dates for the chat screens and does date arithmetic on plain seconds since 1970.
 * Calendar questions, such as the same day, week or year, are answered by formatting both dates
 * with a pattern in the device's zone and comparing the results, while shifts and distances are
 * mostly arithmetic on fixed-length units. The chat row and the lists share one measure, whole
 * hours from today's midnight, and choose their wording from it. Functions that depend on the
 * present read the clock on each call, so results can change as time passes.
 */
#include "messaging/MessageTimes.h"

#include <cmath>

#include "sys/DateFormat.h"
#include "sys/MainLoop.h"

namespace message_times_detail {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;

// The pattern must give a text that starts with a number, since std::stoi throws on anything else.
int component(double date, const char* pattern) { return std::stoi(sys::formatDate(date, pattern)); }

// 00:00:00 of the date's day in the device's zone.
double midnightOf(double date) {
  // Formatting to the day and parsing it back drops the time in the device's zone. If parsing
  // fails, the fallback is the start of the UTC day, which can be another moment.
  return sys::parseDate(sys::formatDate(date, "yyyyMMdd"), "yyyyMMdd").value_or(std::floor(date / kDay) * kDay);
}

// Whole hours from today's midnight, rounded toward the past.
double hoursFromToday(double date) { return std::floor((date - midnightOf(sys::now())) / kHour); }

// YYYY is the year the week belongs to, not the calendar year, so 31 December and 1 January get
// the same key when they fall in one week.
std::string weekKey(double date) { return sys::formatDate(date, "YYYY-ww"); }

}  // namespace message_times_detail

using namespace message_times_detail;
using namespace date_utilities;

std::string DateFormatter::stringFromDate(double date) const { return sys::formatDate(date, dateFormat); }
DateFormatter dateFormatterWithFormat(const std::string& format) { return DateFormatter{format}; }
DateFormatter dateFormatter() { return DateFormatter{}; }
DateFormatter defaultDateFormatter() { return DateFormatter{"yyyy-MM-dd HH:mm:ss"}; }

std::string formattedTime(double date) {
  const double h = hoursFromToday(date);
  // This choice stands when no branch below matches, so yesterday's messages keep the 24-hour form
  // on a 12-hour clock too.
  std::string format = (h >= -24 && h <= -1) ? "昨天HH:mm" : "yyyy-MM-dd";
  if (sys::uses12HourClock()) {
    if (h >= 0 && h <= 6) format = "凌晨hh:mm";
    else if (h >= 7 && h <= 11) format = "上午hh:mm";
    else if (h >= 12 && h <= 17) format = "下午hh:mm";
    else if (h >= 18 && h <= 24) format = "晚上hh:mm";
  } else if (h >= 0 && h <= 24) {
    format = "HH:mm";
  }
  return dateFormatterWithFormat(format).stringFromDate(date);
}

std::string formattedTimeWithList(double date) {
  const double h = hoursFromToday(date);
  if (h >= 0 && h <= 24) return dateFormatterWithFormat("HH:mm").stringFromDate(date);
  if (h >= -24 && h <= -1) return "昨天";
  return dateFormatterWithFormat("yyyy-MM-dd").stringFromDate(date);
}

double timeIntervalSince1970InMilliSecond(double date) { return date * 1000; }

// Tells the unit by size: 1700000000000 is divided to 1700000000, while 1700000000 is returned
// unchanged. Millisecond stamps from before about mid-1974 fall under the limit and are taken as
// seconds.
double dateWithTimeIntervalInMilliSecondSince1970(double value) { return value > 140000000000.0 ? value / 1000 : value; }

std::string formattedTimeFromTimeInterval(std::int64_t milliseconds) {
  return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(milliseconds)));
}

std::string formattedListTimeFromTimeInterval(std::int64_t milliseconds) {
  return formattedTimeWithList(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(milliseconds)));
}

double dateWithDaysFromNow(std::int64_t days) { return sys::now() + static_cast<double>(days) * kDay; }

namespace date_utilities {

std::string timeIntervalDescription(double date) {
  // A date in the future gives a negative age and so reads "刚刚". The casts drop the fraction: 3599
  // seconds is 59 minutes, 3600 is one hour.
  const double ago = sys::now() - date;
  if (ago < kMinute) return "刚刚";
  if (ago < kHour) return std::to_string(static_cast<long long>(ago / kMinute)) + "分钟前";
  if (ago < kDay) return std::to_string(static_cast<long long>(ago / kHour)) + "小时前";
  if (ago < 30 * kDay) return std::to_string(static_cast<long long>(ago / kDay)) + "天前";
  return sys::formatDate(date, "yyyy-MM-dd");
}

std::string minuteDescription(double date) {
  return sys::formatDate(date, isToday(date) ? "HH:mm" : "yyyy-MM-dd HH:mm");
}

std::string formattedDateDescription(double date) {
  if (isToday(date)) return sys::formatDate(date, "今天 HH:mm");
  // Tested before the year, so on 1 January the evening before still reads "昨天" instead of a full
  // date.
  if (isYesterday(date)) return sys::formatDate(date, "昨天 HH:mm");
  return sys::formatDate(date, isThisYear(date) ? "MM-dd HH:mm" : "yyyy-MM-dd HH:mm");
}

double dateWithDaysBeforeNow(std::int64_t days) { return dateBySubtractingDays(sys::now(), days); }
double dateTomorrow() { return dateWithDaysFromNow(1); }
double dateYesterday() { return dateWithDaysBeforeNow(1); }
double dateWithHoursFromNow(std::int64_t hours) { return dateByAddingHours(sys::now(), hours); }
double dateWithHoursBeforeNow(std::int64_t hours) { return dateBySubtractingHours(sys::now(), hours); }
double dateWithMinutesFromNow(std::int64_t minutes) { return dateByAddingMinutes(sys::now(), minutes); }
double dateWithMinutesBeforeNow(std::int64_t minutes) { return dateBySubtractingMinutes(sys::now(), minutes); }

// Compares calendar days, not distance: 23:59 and 00:01 two minutes later are different days.
bool isEqualToDateIgnoringTime(double date, double other) {
  return sys::formatDate(date, "yyyyMMdd") == sys::formatDate(other, "yyyyMMdd");
}
bool isToday(double date) { return isEqualToDateIgnoringTime(date, sys::now()); }
bool isTomorrow(double date) { return isEqualToDateIgnoringTime(date, dateTomorrow()); }
bool isYesterday(double date) { return isEqualToDateIgnoringTime(date, dateYesterday()); }
bool isSameWeekAsDate(double date, double other) { return weekKey(date) == weekKey(other); }
bool isThisWeek(double date) { return isSameWeekAsDate(date, sys::now()); }
// Shifting the present by seven days and comparing week keys needs no special case at the end of a
// year.
bool isNextWeek(double date) { return isSameWeekAsDate(date, dateByAddingDays(sys::now(), 7)); }
bool isLastWeek(double date) { return isSameWeekAsDate(date, dateBySubtractingDays(sys::now(), 7)); }
bool isSameMonthAsDate(double date, double other) {
  // The year is part of the key, so March of two different years does not match.
  return sys::formatDate(date, "yyyyMM") == sys::formatDate(other, "yyyyMM");
}
bool isThisMonth(double date) { return isSameMonthAsDate(date, sys::now()); }
bool isSameYearAsDate(double date, double other) { return year(date) == year(other); }
bool isThisYear(double date) { return isSameYearAsDate(date, sys::now()); }
bool isNextYear(double date) { return year(date) == year(sys::now()) + 1; }
bool isLastYear(double date) { return year(date) == year(sys::now()) - 1; }
bool isEarlierThanDate(double date, double other) { return date < other; }
bool isLaterThanDate(double date, double other) { return date > other; }
// Strict, as is isInPast(): a date equal to the clock reading is in neither.
bool isInFuture(double date) { return date > sys::now(); }
bool isInPast(double date) { return date < sys::now(); }
bool isTypicallyWeekend(double date) {
  const int w = weekday(date);
  // Holds only while weekday() counts from Sunday as 1.
  return w == 1 || w == 7;
}
bool isTypicallyWorkday(double date) { return !isTypicallyWeekend(date); }

// A day here is exactly 86400 seconds, not a calendar day. Negative counts go back, which is how
// the subtracting form works.
double dateByAddingDays(double date, std::int64_t days) { return date + static_cast<double>(days) * kDay; }
double dateBySubtractingDays(double date, std::int64_t days) { return dateByAddingDays(date, -days); }
double dateByAddingHours(double date, std::int64_t hours) { return date + static_cast<double>(hours) * kHour; }
double dateBySubtractingHours(double date, std::int64_t hours) { return dateByAddingHours(date, -hours); }
double dateByAddingMinutes(double date, std::int64_t minutes) { return date + static_cast<double>(minutes) * kMinute; }
double dateBySubtractingMinutes(double date, std::int64_t minutes) { return dateByAddingMinutes(date, -minutes); }
double dateAtStartOfDay(double date) { return midnightOf(date); }

DateOffset componentsWithOffsetFromDate(double date, double other) {
  // Fractions of a second are dropped first. 93784 seconds splits into 1 day, 2 hours, 3 minutes
  // and 4 seconds. When date is the earlier one, the non-zero parts are negative, because division
  // and remainder both truncate toward zero.
  auto rest = static_cast<std::int64_t>(date - other);
  DateOffset offset;
  offset.days = rest / 86400;
  rest %= 86400;
  offset.hours = rest / 3600;
  rest %= 3600;
  offset.minutes = rest / 60;
  offset.seconds = rest % 60;
  return offset;
}
// Truncates toward zero, as do the four functions below: 90 seconds is 1 minute, -90 is -1, and
// less than a full unit either way is 0.
std::int64_t minutesAfterDate(double date, double other) { return static_cast<std::int64_t>((date - other) / kMinute); }
std::int64_t minutesBeforeDate(double date, double other) { return static_cast<std::int64_t>((other - date) / kMinute); }
std::int64_t hoursBeforeDate(double date, double other) { return static_cast<std::int64_t>((other - date) / kHour); }
std::int64_t daysAfterDate(double date, double other) { return static_cast<std::int64_t>((date - other) / kDay); }
std::int64_t daysBeforeDate(double date, double other) { return static_cast<std::int64_t>((other - date) / kDay); }
std::int64_t distanceInDaysToDate(double date, double other) {
  // Measured between midnights, so 23:59 to 00:01 is one day. Rounding absorbs clock changes: a
  // 23-hour day gives about 0.96, which truncation would turn into 0.
  return static_cast<std::int64_t>(std::llround((midnightOf(other) - midnightOf(date)) / kDay));
}

// Half an hour is added before the hour is read: 14:29 gives 14, 14:30 gives 15, and 23:45 wraps
// to 0.
int nearestHour(double date) { return hour(date + 30 * kMinute); }
int hour(double date) { return component(date, "H"); }
int minute(double date) { return component(date, "m"); }
int seconds(double date) { return component(date, "s"); }
int day(double date) { return component(date, "d"); }
int month(double date) { return component(date, "M"); }
int week(double date) { return component(date, "w"); }
int weekday(double date) { return component(date, "e"); }
int nthWeekday(double date) { return component(date, "F"); }
int year(double date) { return component(date, "y"); }

}  // namespace date_utilities
