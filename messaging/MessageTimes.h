#pragma once
#include <cstdint>
#include <string>

// Time texts of the chat screens, in the device's time zone, measured from today's midnight:
// a time of today (or up to 01:00 tomorrow) "HH:mm", of yesterday "昨天HH:mm", any other
// "yyyy-MM-dd". The platform's clock here is always the 24-hour one.
std::string formattedTime(double secondsSince1970);
// Milliseconds since 1970; a value of 140000000000 or less is taken as seconds.
std::string formattedTimeFromTimeInterval(std::int64_t milliseconds);
double dateWithTimeIntervalInMilliSecondSince1970(double value);
