/*
 * Checks sys date formatting, strict parsing, time zone selection and epoch conversion against
 * fixed instants. Expected texts depend on the zone: the environment supplies Asia/Shanghai
 * through TZ, and sys::setTimeZone can override it for the whole process. The fixture drops that
 * override after each test so that TZ decides again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/core/Environment.h"
#include "sys/DateFormat.h"

namespace {

constexpr double kStart = test::Environment::kStartTime;  // 2026-03-02 08:00:00 in China

class DateFormatTest : public ::testing::Test {
 protected:
  test::Environment env;  // TZ=Asia/Shanghai
  void TearDown() override { sys::setTimeZone(""); }
};

TEST_F(DateFormatTest, FormatsInTheLocalZoneWithThePlatformsPatterns) {
  struct Case {
    // Adding 5 h and 61 s to 08:00:00 gives 13:01:01, shown as 13:01. Taking off 8 h and 1 s
    // crosses local midnight into the day before.
    double time;
    const char* pattern;
    const char* text;
  } cases[] = {
      {kStart, "yyyy-MM-dd HH:mm:ss", "2026-03-02 08:00:00"},
      {kStart, "yyyy-MM-dd", "2026-03-02"},
      {kStart + 3600 * 5 + 61, "yyyy年MM月dd日 HH:mm", "2026年03月02日 13:01"},
      {kStart, "yyyy.MM.dd", "2026.03.02"},
      {kStart - 8 * 3600 - 1, "yyyy-MM-dd HH:mm:ss", "2026-03-01 23:59:59"},
      {kStart + 0.999, "HH:mm:ss", "08:00:00"},  // fractions are cut, not rounded
      {0, "yyyy-MM-dd HH:mm:ss", "1970-01-01 08:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::formatDate(c.time, c.pattern), c.text) << c.pattern;
}

TEST_F(DateFormatTest, ParsesTextOfThePatternAndNothingElse) {
  EXPECT_EQ(sys::parseDate("2026-03-02 08:00:00", "yyyy-MM-dd HH:mm:ss"), kStart);
  // A date alone means local midnight, 8 hours before kStart.
  EXPECT_EQ(sys::parseDate("2026-03-02", "yyyy-MM-dd"), kStart - 8 * 3600);
  for (const double t : {kStart, kStart + 86399, 978307200.0, 1e9}) {
    const std::string text = sys::formatDate(t, "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(sys::parseDate(text, "yyyy-MM-dd HH:mm:ss"), t) << text;
  }
  // Impossible dates are refused, not rolled over: 30 February does not become 2 March.
  for (const char* bad : {"", "2026-03-02", "2026-03-02 08:00:00 extra", "yesterday", "2026-02-30 08:00:00",
                          "2026-13-01 00:00:00", "2026/03/02 08:00:00"}) {
    EXPECT_FALSE(sys::parseDate(bad, "yyyy-MM-dd HH:mm:ss")) << bad;
  }
}

TEST_F(DateFormatTest, FollowsAChangeOfZone) {
  EXPECT_EQ(sys::timeZoneName(), "Asia/Shanghai");
  EXPECT_EQ(sys::secondsFromGMT(kStart), 8 * 3600);

  // The changed TZ must count on the next call, with nothing told to reload it.
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(sys::formatDate(kStart, "yyyy-MM-dd HH:mm"), "2026-03-02 00:00");
  EXPECT_EQ(sys::secondsFromGMT(kStart), 0);

  sys::setTimeZone("America/New_York");  // wins over TZ; daylight saving counts
  EXPECT_EQ(sys::formatDate(kStart, "HH:mm"), "19:00");
  // 200 days on is September, so the offset is -4 h instead of winter's -5 h.
  EXPECT_EQ(sys::secondsFromGMT(kStart + 200 * 86400), -4 * 3600);

  // The override goes first; while it is set, TZ has no effect.
  sys::setTimeZone("");
  setenv("TZ", "Asia/Shanghai", 1);
  EXPECT_EQ(sys::formatDate(kStart, "HH:mm"), "08:00");
}

TEST_F(DateFormatTest, ConvertsBetweenEpochs) {
  // 123.9 ms is cut to 123, not rounded to 124.
  EXPECT_EQ(sys::millisecondsSince1970(kStart + 0.1239), 1772409600123LL);
  EXPECT_EQ(sys::millisecondsSince1970(-1.5), -1500);
  EXPECT_DOUBLE_EQ(sys::secondsSinceReferenceDate(978307200.0), 0.0);
  EXPECT_DOUBLE_EQ(sys::secondsSinceReferenceDate(kStart), kStart - 978307200.0);
  EXPECT_DOUBLE_EQ(sys::secondsSince1970FromReferenceDate(0), 978307200.0);
}

}  // namespace
