#pragma once
#include <cstdint>
#include <string>

// Time texts and time stamps of the chat screens. A date is seconds since 1970 (a double), read
// in the device's time zone; time stamps of messages and of the chat tables are milliseconds.

// --- Formatters ---
// A date format: each call that formats makes a new one.
struct DateFormatter {
  std::string dateFormat;
  std::string stringFromDate(double date) const;
};
DateFormatter dateFormatterWithFormat(const std::string& format);
DateFormatter dateFormatter();
DateFormatter defaultDateFormatter();  // "yyyy-MM-dd HH:mm:ss"

// --- What the chat screens use ---
// The chat's time row, counted from today's midnight in whole hours h (rounded toward the past):
// "昨天HH:mm" for h from -24 to -1; for h from 0 to 24 "HH:mm" on a 24-hour clock and
// "凌晨/上午/下午/晚上hh:mm" on a 12-hour one; "yyyy-MM-dd" for any other h.
std::string formattedTime(double date);
// The lists' short form: "HH:mm" for h from 0 to 24, "昨天" alone for h from -24 to -1, else
// "yyyy-MM-dd", whatever the clock.
std::string formattedTimeWithList(double date);
double timeIntervalSince1970InMilliSecond(double date);
// A value above 140000000000 is milliseconds, any other seconds.
double dateWithTimeIntervalInMilliSecondSince1970(double value);
std::string formattedTimeFromTimeInterval(std::int64_t milliseconds);
std::string formattedListTimeFromTimeInterval(std::int64_t milliseconds);
double dateWithDaysFromNow(std::int64_t days);

// --- Further date helpers ---
namespace date_utilities {

// How long ago: "刚刚" under a minute, "%d分钟前", "%d小时前", "%d天前" under 30 days, else the date.
std::string timeIntervalDescription(double date);
// "HH:mm" for today, else "yyyy-MM-dd HH:mm".
std::string minuteDescription(double date);
// "今天 HH:mm", "昨天 HH:mm", "MM-dd HH:mm" this year, else "yyyy-MM-dd HH:mm".
std::string formattedDateDescription(double date);

double dateWithDaysBeforeNow(std::int64_t days);
double dateTomorrow();
double dateYesterday();
double dateWithHoursFromNow(std::int64_t hours);
double dateWithHoursBeforeNow(std::int64_t hours);
double dateWithMinutesFromNow(std::int64_t minutes);
double dateWithMinutesBeforeNow(std::int64_t minutes);

bool isEqualToDateIgnoringTime(double date, double other);
bool isToday(double date);
bool isTomorrow(double date);
bool isYesterday(double date);
// Weeks run from Sunday.
bool isSameWeekAsDate(double date, double other);
bool isThisWeek(double date);
bool isNextWeek(double date);
bool isLastWeek(double date);
bool isSameMonthAsDate(double date, double other);
bool isThisMonth(double date);
bool isSameYearAsDate(double date, double other);
bool isThisYear(double date);
bool isNextYear(double date);
bool isLastYear(double date);
bool isEarlierThanDate(double date, double other);
bool isLaterThanDate(double date, double other);
bool isInFuture(double date);
bool isInPast(double date);
bool isTypicallyWeekend(double date);
bool isTypicallyWorkday(double date);

double dateByAddingDays(double date, std::int64_t days);
double dateBySubtractingDays(double date, std::int64_t days);
double dateByAddingHours(double date, std::int64_t hours);
double dateBySubtractingHours(double date, std::int64_t hours);
double dateByAddingMinutes(double date, std::int64_t minutes);
double dateBySubtractingMinutes(double date, std::int64_t minutes);
double dateAtStartOfDay(double date);

// The distance from `other` to `date` split into whole days, hours, minutes and seconds.
struct DateOffset {
  std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0;
};
DateOffset componentsWithOffsetFromDate(double date, double other);
std::int64_t minutesAfterDate(double date, double other);
std::int64_t minutesBeforeDate(double date, double other);
std::int64_t hoursBeforeDate(double date, double other);
std::int64_t daysAfterDate(double date, double other);
std::int64_t daysBeforeDate(double date, double other);
// Whole calendar days from `date` to `other`.
std::int64_t distanceInDaysToDate(double date, double other);

int nearestHour(double date);
int hour(double date);
int minute(double date);
int seconds(double date);
int day(double date);
int month(double date);
int week(double date);     // week of the year
int weekday(double date);  // 1 Sunday to 7 Saturday
int nthWeekday(double date);  // the how-manieth such weekday of its month
int year(double date);

}  // namespace date_utilities
