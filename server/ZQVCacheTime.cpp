/*
 * Writes and reads freshness stamps as text and decides whether a stored reply is still young
 * enough. The stamp and the present moment go through the same parser, so they are compared in
 * whole seconds.
 */
#include "server/ZQVCacheTime.h"

#include "sys/DateFormat.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"

namespace {
constexpr const char* kPattern = "yyyy-MM-dd HH:mm:ss";
}

std::string ZQVCacheTime::currentTime() { return sys::formatDate(sys::now(), kPattern); }

std::string ZQVCacheTime::getTime(long value) { return (value > 9 ? "" : "0") + std::to_string(value); }

std::optional<double> ZQVCacheTime::dateFromString(const std::string& text) {
  // The pattern needs a time part, so a ten-character date gets one before parsing.
  if (sys::utf16Length(text) == 10) return sys::parseDate(text + " 08:00:00", kPattern);
  return sys::parseDate(text, kPattern);
}

std::string ZQVCacheTime::dateFormat10Length(const std::string& text) {
  return sys::utf16Length(text) > 10 ? sys::utf16Substring(text, 0, 10) : text;
}

bool ZQVCacheTime::isValidDataWithOutOfTime(double seconds, const std::optional<std::string>& insertTime) {
  if (seconds == 0 || !insertTime) return true;
  const auto stamp = dateFromString(*insertTime);
  const auto now = dateFromString(currentTime());
  // A stamp that cannot be read never vouches for a reply.
  if (!stamp || !now) return false;
  // With a stamp of 10:00:00 and 300 seconds, 10:04:59 is still fresh and 10:05:00 no longer is.
  return *now < *stamp + seconds;
}
