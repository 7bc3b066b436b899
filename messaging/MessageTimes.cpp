#include "messaging/MessageTimes.h"

#include <cmath>

#include "sys/DateFormat.h"
#include "sys/MainLoop.h"

namespace {

double todayMidnight() {
  const std::string day = sys::formatDate(sys::now(), "yyyyMMdd");
  return sys::parseDate(day, "yyyyMMdd").value_or(0);
}

}  // namespace

std::string formattedTime(double secondsSince1970) {
  const double hours = std::floor((secondsSince1970 - todayMidnight()) / 3600);
  if (hours >= 0 && hours <= 24) return sys::formatDate(secondsSince1970, "HH:mm");
  if (hours >= -24 && hours <= -1) return sys::formatDate(secondsSince1970, "昨天HH:mm");
  return sys::formatDate(secondsSince1970, "yyyy-MM-dd");
}

double dateWithTimeIntervalInMilliSecondSince1970(double value) { return value > 140000000000.0 ? value / 1000 : value; }

std::string formattedTimeFromTimeInterval(std::int64_t milliseconds) {
  return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(milliseconds)));
}
