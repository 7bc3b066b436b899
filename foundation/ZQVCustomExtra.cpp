/*
 * Picks layout values by screen height, tells which build and device is running, rewrites date
 * texts for display and checks inputs. Date texts are parsed into seconds since 1970, compared
 * with the clock or formatted again in the device's zone. A date that can't be parsed raises no
 * error: depending on the method, the result is an empty text, a zero or a cut of the input. Apart
 * from the random engine, which each thread owns, no call leaves state for the next.
 */
#include "foundation/ZQVCustomExtra.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>

#include "sys/Config.h"
#include "sys/Device.h"
#include "sys/DateFormat.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"

namespace {

// The store build's bundle identifier; the in-house build appends "-app".
constexpr const char* kStoreBundleIdentifier = "com.vavo.parents";
constexpr const char* kServiceName = "岚舟网";

// The match is exact, so any other identifier counts as the store build in getAppId and
// mapServiceAppKey.
bool isInHouseBuild() { return sys::Device::appInfo().bundleIdentifier == std::string(kStoreBundleIdentifier) + "-app"; }

// --- Dates, in the device's time zone ---

std::string format(double date, const char* pattern) { return sys::formatDate(date, pattern); }
std::optional<double> parse(const std::string& text, const char* pattern) { return sys::parseDate(text, pattern); }

// Texts are measured and cut in UTF-16 units.
std::size_t length16(const std::string& text) { return sys::utf16Length(text); }
std::string sub16(const std::string& text, std::size_t start, std::size_t count) {
  return sys::utf16Substring(text, start, count);
}

// Fewer than ten units can't hold a full "yyyy-MM-dd" date and give an empty text, as does a text
// that doesn't fit `from`.
std::string convert(const std::string& text, const char* from, const char* to) {
  if (length16(text) < 10) return "";
  auto date = parse(text, from);
  return date ? format(*date, to) : "";
}

// Negative once `end` has passed; an unreadable `end` falls back to now and gives 0.
std::int64_t secondsToEnd(const std::string& end) {
  const double now = sys::now();
  const double endDate = parse(end, "yyyy-MM-dd HH:mm:ss").value_or(now);
  // Each moment moves by its own zone offset, so wall-clock time is counted: if clocks go forward
  // an hour in between, 01:00 to 04:00 gives 10800 seconds though only 7200 pass.
  const double movedNow = now + sys::secondsFromGMT(now);
  const double movedEnd = endDate + sys::secondsFromGMT(endDate);
  return static_cast<std::int64_t>(std::trunc(movedEnd - movedNow));
}

}  // namespace

// --- Layout ---

double ZQVCustomExtra::layoutiphone6plus(double iphone6plus, double iphone6, double iphone5, double iPhone4) {
  // At this size the tolerance amounts to an exact comparison; a 667-point screen matches none of
  // the three heights and takes the iphone6 value.
  if (std::fabs(sys::Device::screenHeight() - 736) < DBL_EPSILON) return iphone6plus;
  if (std::fabs(sys::Device::screenHeight() - 568) < DBL_EPSILON) return iphone5;
  if (std::fabs(sys::Device::screenHeight() - 480) < DBL_EPSILON) return iPhone4;
  return iphone6;
}

// --- Device and app identity ---

std::string ZQVCustomExtra::getCurrentModel() { return modelNameForMachine(sys::Device::profile().machine); }

std::string ZQVCustomExtra::modelNameForMachine(const std::string& machine) {
  static const std::pair<const char*, const char*> kModels[] = {
      {"iPhone2,1", "iPhone3GS"}, {"iPhone3,1", "iPhone4"},      {"iPhone4,1", "iPhone4S"},
      {"iPhone5,1", "iPhone5"},   {"iPhone5,2", "iPhone5"},      {"iPhone5,3", "iPhone5C"},
      {"iPhone5,4", "iPhone5C"},  {"iPhone6,1", "iPhone5S"},     {"iPhone6,2", "iPhone5S"},
      {"iPhone7,1", "iPhone6 Plus"}, {"iPhone8,2", "iPhone6 Plus"}, {"iPhone7,2", "iPhone6"},
      {"iPhone8,1", "iPhone6"},
  };
  for (const auto& [id, name] : kModels) {
    if (machine == id) return name;
  }
  // An identifier missing from the table comes back unchanged.
  return machine;
}

std::string ZQVCustomExtra::getCurrentVersion() { return sys::Device::profile().systemVersion; }
std::string ZQVCustomExtra::getAppVersion() { return sys::Device::appInfo().shortVersion; }
std::string ZQVCustomExtra::getBundleIdentifier() { return sys::Device::appInfo().bundleIdentifier; }
std::string ZQVCustomExtra::getAppId() { return isInHouseBuild() ? "57345264" : "5807182"; }

std::vector<std::string> ZQVCustomExtra::getAppInfo() {
  const auto& info = sys::Device::appInfo();
  std::clog << "{\n    CFBundleDisplayName = " << info.displayName << ";\n    CFBundleIdentifier = "
            << info.bundleIdentifier << ";\n    CFBundleShortVersionString = " << info.shortVersion
            << ";\n    CFBundleVersion = " << info.buildVersion << ";\n}\n";
  // Callers read these by position; the bundle identifier goes only to the log.
  return {info.displayName, info.shortVersion, info.buildVersion};
}

std::string ZQVCustomExtra::appNameFromBundleID() { return kServiceName; }

std::string ZQVCustomExtra::appNameWithUserType(const std::string& userType) {
  return userType == "T" ? sys::Config::string("teacherAppName") : kServiceName;
}

std::string ZQVCustomExtra::appLink() { return sys::Config::string("parentAppLink"); }

std::string ZQVCustomExtra::appLinkWithUserType(const std::string& userType) {
  return userType == "T" ? sys::Config::string("teacherAppLink") : appLink();
}

std::string ZQVCustomExtra::getIdfa() { return sys::Device::advertisingIdentifier(); }

std::string ZQVCustomExtra::mapServiceAppKey() {
  return sys::Config::string(isInHouseBuild() ? "mapAppKeyInHouse" : "mapAppKeyStore");
}

// --- Dates and times ---

std::string ZQVCustomExtra::getFirstRunTime() { return nsdateToString(sys::now()); }
std::string ZQVCustomExtra::getFirstRunTimeYMD() { return nsdateToStringYYYMMDD(sys::now()); }
std::string ZQVCustomExtra::getFirstRunTimeDate(double date) { return nsdateToString(date); }
std::string ZQVCustomExtra::nsdateToString(double date) { return format(date, "yyyy-MM-dd HH:mm:ss"); }
std::string ZQVCustomExtra::nsdateToStringYYYMMDD(double date) { return format(date, "yyyy-MM-dd"); }

// Milliseconds, whereas changeTimeToTimeSp gives seconds, with 0 for an unreadable text.
std::int64_t ZQVCustomExtra::getTimeSp() { return static_cast<std::int64_t>(sys::now() * 1000.0); }

std::int64_t ZQVCustomExtra::changeTimeToTimeSp(const std::string& text) {
  return static_cast<std::int64_t>(parse(text, "yyyy-MM-dd HH:mm:ss").value_or(0.0));
}

double ZQVCustomExtra::changeSpToTime(const std::string& seconds) {
  return static_cast<std::int32_t>(std::strtol(seconds.c_str(), nullptr, 10));
}

// Read as GMT, the result shows local wall-clock time: "0" becomes 28800 where the offset is eight
// hours. Formatting it with nsdateToString would apply the zone twice.
double ZQVCustomExtra::zoneChange(const std::string& seconds) {
  const double date = changeSpToTime(seconds);
  return date + sys::secondsFromGMT(date);
}

std::int64_t ZQVCustomExtra::timeDifference(double date) {
  return static_cast<std::int64_t>(std::fabs(std::trunc(sys::now() - date)));
}

std::int64_t ZQVCustomExtra::timeIntervalFromTheJetLag(const std::string& end) { return secondsToEnd(end); }

std::string ZQVCustomExtra::timeIntervalFromStartToEnd(const std::string& end) {
  const std::int64_t s = secondsToEnd(end);
  // Days start at 25 hours, so 86400 seconds still read as 24 hours and 90000 as one day. Units
  // are cut, not rounded: 7199 seconds give one hour. A past or unreadable end falls through to
  // zero minutes.
  if (s >= 90000) return std::to_string(s / 86400) + "天";
  if (s >= 3600) return std::to_string(s / 3600) + "小时";
  if (s >= 60) return std::to_string(s / 60) + "分钟";
  return "0分钟";
}

std::string ZQVCustomExtra::timeShowStr(const std::string& text) {
  // Guarantees that the cuts below, which reach as far as unit 16, lie inside the text.
  if (length16(text) < 17) return "";
  const double now = sys::now();
  if (auto stamp = parse(text, "yyyy-MM-dd HH:mm:ss")) {
    const auto minutes = static_cast<std::int64_t>(std::trunc((now - *stamp) / 60.0));
    if (minutes < 1440) {
      if (sub16(text, 0, 10) == format(now, "yyyy-MM-dd")) return sub16(text, 11, 5);
      return "昨天";
    }
    // The hour comparison tells yesterday from the day before: Monday 09:00 seen on Tuesday at
    // 15:00 is 1.25 days with 15 > 9, while Monday 22:00 seen on Wednesday at 08:00 is about 1.42
    // days, but 8 > 22 fails and the date is shown.
    const double days = static_cast<double>(minutes / 60) / 24.0;
    if (days >= 1 && days < 2 && std::atoi(format(now, "HH").c_str()) > std::atoi(format(*stamp, "HH").c_str())) {
      return "昨天";
    }
  }
  return sub16(text, 2, 8);
}

std::string ZQVCustomExtra::timeShowDateStr(const std::string& text) {
  if (length16(text) < 10) return "";
  if (auto day = parse(text, "yyyy-MM-dd")) {
    // Measured from local midnight of the given day, so noon today gives 0.5. At 18:00, tomorrow's
    // midnight is six hours ahead and gives -0.25.
    const double d = (sys::now() - *day) / 86400.0;
    if (d > -1 && d < 0) return "明天";
    if (d > 0 && d < 1) return "今天";
    if (d > 1 && d < 2) return "昨天";
  }
  return sub16(text, 2, 8);
}

std::string ZQVCustomExtra::YYYMMDDLineToYYYYMMDDPoint(const std::string& text) {
  return convert(text, "yyyy-MM-dd HH:mm:ss", "yyyy.MM.dd");
}
std::string ZQVCustomExtra::YYYMMDDLineToYYYYMMDDText(const std::string& text) {
  return convert(text, "yyyy-MM-dd HH:mm:ss", "yyyy年MM月dd日 HH:mm");
}
std::string ZQVCustomExtra::YYYYMMDDLineToYYMMDDText(const std::string& text) {
  return convert(text, "yyyy-MM-dd", "yyyy年MM月dd日");
}
std::string ZQVCustomExtra::MMDDLineToYYYYMMDDText(const std::string& text) {
  return convert(text, "yyyy-MM-dd", "MM月dd日");
}

std::string ZQVCustomExtra::purposeTime(const std::string& text, const std::string& type) {
  auto day = parse(text, "yyyy-MM-dd");
  if (!day) return "";
  // In a zone ahead of GMT, local midnight falls on the previous GMT day; without the offset added
  // below, the weekday would come out one too early.
  if (type == "week") {
    // 1970-01-01 was a Thursday; the calendar numbers weekdays from 1 for Sunday.
    const auto localDays = static_cast<long long>(std::floor((*day + sys::secondsFromGMT(*day)) / 86400.0));
    // Day 0 gives 5, Thursday. The second remainder keeps days before 1970 in range: -5 gives -1,
    // then 6, then 7 for Saturday.
    const long long weekday = ((localDays + 4) % 7 + 7) % 7 + 1;
    static const char* const kNames[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    return weekday >= 2 ? kNames[weekday - 2] : "星期日";
  }
  if (type == "month") return format(*day, "M");
  if (type == "day") return format(*day, "d");
  if (type == "year") return format(*day, "y");
  return "";
}

std::vector<std::string> ZQVCustomExtra::getHourAndMin() {
  // One clock reading serves all three values, so hour, minute and day of the month belong to the
  // same moment.
  const double now = sys::now();
  return {std::to_string(std::atoi(format(now, "H").c_str())), std::to_string(std::atoi(format(now, "m").c_str())),
          std::to_string(std::atoi(format(now, "d").c_str()))};
}

std::string ZQVCustomExtra::getRandomNumber(std::int32_t from, std::int32_t to) {
  static thread_local std::mt19937 engine{std::random_device{}()};
  const std::uint32_t r = engine();
  // 64 bits hold the span even for the full int32 range. Both ends are included: from 3 to 5 the
  // span is 3, and r = 7 gives 7 % 3 + 3 = 4. A `to` below `from` returns `from`.
  const auto span = static_cast<std::int64_t>(to) - from + 1;
  if (span <= 0) return std::to_string(from);
  return std::to_string(static_cast<std::int32_t>(r % span + from));
}

// --- Checks ---

bool ZQVCustomExtra::validateMobile(const std::string& text) { return sys::regexMatches(text, "^[0-9]{11}$"); }

// Every UTF-16 unit in the range; characters beyond the basic plane are surrogate pairs and fail.
bool ZQVCustomExtra::stringIsZhongwen(const std::string& text) {
  return text.empty() || sys::regexMatches(text, "[\\u4E00-\\u9FFF]+");
}

// An empty text passes, as in stringIsZhongwen and stringIsNumber, so a required field needs its
// own check.
bool ZQVCustomExtra::stringIsNumberAndLetter(const std::string& text) {
  return text.empty() || sys::regexMatches(text, "[0-9A-Za-z]+");
}

bool ZQVCustomExtra::stringIsNumber(const std::string& text) { return text.empty() || sys::regexMatches(text, "[0-9]+"); }

// Tags are found in the untouched `text` and erased from `work`, so scan positions stay valid
// while the result shrinks.
std::string ZQVCustomExtra::filterHTML(const std::string& text) {
  std::string work = text;
  std::size_t scan = 0;
  while (scan < text.size()) {
    const std::size_t open = text.find('<', scan);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) break;  // a lone "<" removes nothing
    const std::string tag = text.substr(open, close - open) + ">";
    // Erases every copy of the tag at once, so a repeat met later in `text` finds nothing left:
    // "a<b>c</b>d" becomes "acd".
    for (std::size_t at = work.find(tag); at != std::string::npos; at = work.find(tag, at)) work.erase(at, tag.size());
    scan = close;
  }
  return work;
}
