#include "sys/DateFormat.h"
#include "sys/IcuString.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace sys {

namespace {

std::mutex gZoneMutex;
std::string gZoneOverride;

std::string wantedZoneId() {
  {
    std::lock_guard lock(gZoneMutex);
    if (!gZoneOverride.empty()) return gZoneOverride;
  }
  const char* tz = std::getenv("TZ");
  if (!tz) return {};
  std::string id = tz;
  if (!id.empty() && id[0] == ':') id.erase(0, 1);
  return id;
}

// Counts the rebuilds of this thread's zone, so formatters know when to take the new one.
thread_local unsigned long tZoneGeneration = 0;

// The local zone of this thread, rebuilt whenever the wanted id changes. ICU's own default zone is
// read once per process, so it is never used.
const icu::TimeZone& localZone() {
  thread_local std::string cachedId;
  thread_local std::unique_ptr<icu::TimeZone> zone;
  const std::string id = wantedZoneId();
  if (!zone || id != cachedId) {
    std::unique_ptr<icu::TimeZone> made;
    if (!id.empty()) {
      made.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
      if (*made == icu::TimeZone::getUnknown()) made.reset();
    }
    if (!made) made.reset(icu::TimeZone::detectHostTimeZone());
    zone = std::move(made);
    cachedId = id;
    ++tZoneGeneration;
  }
  return *zone;
}

// One formatter per pattern and thread: making one costs far more than using it.
icu::SimpleDateFormat* formatter(std::string_view pattern) {
  struct Entry {
    std::unique_ptr<icu::SimpleDateFormat> format;
    unsigned long zoneGeneration = 0;  // of the zone last given to it; 0 for none
  };
  thread_local std::map<std::string, Entry, std::less<>> formatters;
  auto it = formatters.find(pattern);
  if (it == formatters.end()) {
    if (formatters.size() > 64) formatters.clear();
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    format->setLenient(false);
    it = formatters.emplace(std::string(pattern), Entry{std::move(format), 0}).first;
  }
  const icu::TimeZone& zone = localZone();
  if (it->second.zoneGeneration != tZoneGeneration) {
    it->second.format->setTimeZone(zone);
    it->second.zoneGeneration = tZoneGeneration;
  }
  return it->second.format.get();
}

}  // namespace

std::string formatDate(double secondsSince1970, std::string_view pattern) {
  icu::SimpleDateFormat* format = formatter(pattern);
  if (!format) return {};
  const double milliseconds = std::floor(secondsSince1970 * 1000.0);
  // The same instant, pattern and zone as the last call on this thread give the same text.
  struct Last {
    double milliseconds = std::nan("");
    std::string pattern;
    unsigned long zoneGeneration = 0;
    std::string text;
  };
  thread_local Last last;
  if (last.milliseconds == milliseconds && last.zoneGeneration == tZoneGeneration && last.pattern == pattern) {
    return last.text;
  }
  icu::UnicodeString out;
  format->format(milliseconds, out);
  std::string text;
  out.toUTF8String(text);
  last = Last{milliseconds, std::string(pattern), tZoneGeneration, text};
  return text;
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern) {
  icu::SimpleDateFormat* format = formatter(pattern);
  if (!format) return std::nullopt;
  const icu::UnicodeString input = toUnicode(text);
  icu::ParsePosition position(0);
  const UDate date = format->parse(input, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty()) return std::nullopt;
  return date / 1000.0;
}

long long millisecondsSince1970(double secondsSince1970) {
  const double ms = std::trunc(secondsSince1970 * 1000.0);
  if (std::isnan(ms)) return 0;
  if (ms >= 9.2e18) return std::numeric_limits<long long>::max();
  if (ms <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(ms);
}

double secondsSinceReferenceDate(double secondsSince1970) { return secondsSince1970 - kReferenceDateSince1970; }

double secondsSince1970FromReferenceDate(double secondsSinceReferenceDate) {
  return secondsSinceReferenceDate + kReferenceDateSince1970;
}

long secondsFromGMT(double secondsSince1970) {
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  localZone().getOffset(secondsSince1970 * 1000.0, false, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (static_cast<long>(raw) + dst) / 1000;
}

void setTimeZone(const std::string& zoneId) {
  std::lock_guard lock(gZoneMutex);
  gZoneOverride = zoneId;
}

std::string timeZoneName() {
  icu::UnicodeString id;
  localZone().getID(id);
  std::string out;
  id.toUTF8String(out);
  return out;
}

namespace date_format_clock {

std::mutex gClockMutex;
std::optional<bool> gClockOverride;

// The locale the user's settings name, as the C library reads it ("zh_CN.UTF-8" -> "zh_CN"); empty
// for the plain C locale.
std::string userLocaleId() {
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string id = value;
    if (auto dot = id.find_first_of(".@"); dot != std::string::npos) id.erase(dot);
    if (id == "C" || id == "POSIX") return {};
    return id;
  }
  return {};
}

bool localeUses12HourClock() {
  const std::string id = userLocaleId();
  if (id.empty()) return false;  // the C locale keeps the 24-hour clock
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale(id.c_str());
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status) || !generator) return false;
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("j"), status);
  if (U_FAILURE(status)) return false;
  // Only the pattern's letters count: "a" inside quotes would be literal text.
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern.charAt(i);
    if (c == u'\'') quoted = !quoted;
    else if (!quoted && c == u'a') return true;
  }
  return false;
}

}  // namespace date_format_clock

bool uses12HourClock() {
  {
    std::lock_guard lock(date_format_clock::gClockMutex);
    if (date_format_clock::gClockOverride) return *date_format_clock::gClockOverride;
  }
  return date_format_clock::localeUses12HourClock();
}

void setUses12HourClock(std::optional<bool> twelveHour) {
  std::lock_guard lock(date_format_clock::gClockMutex);
  date_format_clock::gClockOverride = twelveHour;
}

}  // namespace sys
