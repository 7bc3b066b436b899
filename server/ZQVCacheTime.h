#pragma once
#include <optional>
#include <string>

// Freshness stamps "yyyy-MM-dd HH:mm:ss" in local time, their reading and the freshness test.
class ZQVCacheTime {
 public:
  static std::string currentTime();
  // Two digits for 0..9 ("07"), plain above.
  static std::string getTime(long value);
  // Seconds since 1970; a date alone ("yyyy-MM-dd") reads as that day at 08:00:00.
  static std::optional<double> dateFromString(const std::string& text);
  static std::string dateFormat10Length(const std::string& text);
  // True when `seconds` is 0, when there is no stamp, or while now is before stamp + seconds.
  static bool isValidDataWithOutOfTime(double seconds, const std::optional<std::string>& insertTime);
};
