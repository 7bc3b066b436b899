#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// Dates as the app writes and reads them, with the platform's pattern language (ICU's):
// "yyyy-MM-dd HH:mm:ss", "yyyy年MM月dd日", "HH". Times are seconds since 1970 (UTC) as doubles.
//
// The local time zone is read on every call: the one set with setTimeZone(), else the TZ
// environment variable, else the host's zone. Numbers and month names follow the fixed
// "en_US_POSIX" locale, so texts exchanged with the server never change with the user's settings.

// The platform's reference date, 2001-01-01 00:00:00 UTC, in seconds since 1970.
inline constexpr double kReferenceDateSince1970 = 978307200.0;

// `secondsSince1970` in local time, written with `pattern`.
std::string formatDate(double secondsSince1970, std::string_view pattern);
// The time `text` names in local time, read with `pattern`; nothing unless the whole text matches
// the pattern and names a real time (parsing is strict: "2026-02-30" is nothing).
std::optional<double> parseDate(std::string_view text, std::string_view pattern);

// Milliseconds since 1970, truncated toward zero.
long long millisecondsSince1970(double secondsSince1970);
double secondsSinceReferenceDate(double secondsSince1970);
double secondsSince1970FromReferenceDate(double secondsSinceReferenceDate);

// The local zone's offset from GMT at that moment, in seconds (28800 in China).
long secondsFromGMT(double secondsSince1970);

// Makes `zoneId` ("Asia/Shanghai") the local zone for every thread; an empty id goes back to TZ.
void setTimeZone(const std::string& zoneId);
// The local zone's id as used by the calls above.
std::string timeZoneName();

// The user's clock style: true for a 12-hour clock, as the locale's preferred hour pattern (the
// template "j") shows by holding "a". Read from the locale of LC_ALL, LC_TIME or LANG; the plain
// C locale keeps the 24-hour clock.
bool uses12HourClock();
// Fixes the clock style for every thread (tests, settings); nothing goes back to the locale's.
void setUses12HourClock(std::optional<bool> twelveHour);

}  // namespace sys
