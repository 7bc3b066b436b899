/*
 * Checks the texts shown for message times, the conversion between seconds and milliseconds, a set
 * of calendar helpers and the letter sections for names. Expected moments are built by today and
 * daysAgo as offsets from the environment's start time, and the Times fixture holds that
 * environment so that sys::now() agrees with them. The choice of 12 or 24 hour clock is global, so
 * tests set it before formatting and the fixture clears it afterwards. The pinyin test needs
 * neither clock nor environment.
 */
#include <gtest/gtest.h>

#include "messaging/MessageTimes.h"
#include "messaging/PinyinConverter.h"
#include "support/core/Environment.h"
#include "sys/DateFormat.h"
#include "sys/MainLoop.h"

namespace {

// The test's "now" is 2026-03-02 08:00 in China; these are moments of that week in local time.
double today(int hour, int minute = 0) { return test::Environment::kStartTime + (hour - 8) * 3600.0 + minute * 60.0; }
// Subtracts whole days of 86400 seconds, which keeps the local hour because China does not change
// its clocks. A negative count goes forward: daysAgo(-1, 0, 30) is 00:30 on 3 March.
double daysAgo(int days, int hour, int minute = 0) { return today(hour, minute) - days * 86400.0; }

class Times : public ::testing::Test {
 protected:
  // The clock choice outlives the fixture, so it is cleared here; otherwise the next test would
  // start with the last one set.
  ~Times() override { sys::setUses12HourClock(std::nullopt); }
  test::Environment env;
};

TEST_F(Times, ChatTimeOnBothClocks) {
  // The rows sit on the edges between wordings. The calendar day decides, not the time elapsed:
  // 00:00 yesterday is 32 hours back and reads 昨天, while 23:30 the day before is 32.5 hours back
  // and reads as a date. After midnight, 00:30 tomorrow still shows a time alone but 01:00 shows a
  // date. The 昨天 rows keep 24-hour digits on both clocks.
  struct Case {
    double date;
    const char* clock24;
    const char* clock12;
  } cases[] = {
      {today(9, 5), "09:05", "上午09:05"},          {today(6, 59), "06:59", "凌晨06:59"},
      {today(7, 0), "07:00", "上午07:00"},          {today(12, 30), "12:30", "下午12:30"},
      {today(18, 0), "18:00", "晚上06:00"},         {today(23, 59), "23:59", "晚上11:59"},
      {daysAgo(1, 22, 10), "昨天22:10", "昨天22:10"}, {daysAgo(1, 23, 30), "昨天23:30", "昨天23:30"},
      {daysAgo(1, 0, 0), "昨天00:00", "昨天00:00"},   {daysAgo(1, 20, 0), "昨天20:00", "昨天20:00"},
      {daysAgo(-1, 0, 30), "00:30", "晚上12:30"},     {daysAgo(-1, 1, 0), "2026-03-03", "2026-03-03"},
      {daysAgo(2, 23, 30), "2026-02-28", "2026-02-28"}, {daysAgo(2, 12, 0), "2026-02-28", "2026-02-28"},
  };
  for (bool twelve : {false, true}) {
    sys::setUses12HourClock(twelve);
    for (const auto& c : cases) {
      EXPECT_EQ(formattedTime(c.date), twelve ? c.clock12 : c.clock24) << c.clock24;
    }
  }
}

TEST_F(Times, ListTimeIgnoresTheClock) {
  for (bool twelve : {false, true}) {
    sys::setUses12HourClock(twelve);
    // The list shortens yesterday to the bare word, where the chat text adds the time.
    EXPECT_EQ(formattedTimeWithList(daysAgo(1, 20)), "昨天");
    EXPECT_EQ(formattedTimeWithList(today(8)), "08:00");
    EXPECT_EQ(formattedTimeWithList(daysAgo(7, 10)), "2026-02-23");
    EXPECT_EQ(formattedListTimeFromTimeInterval(static_cast<std::int64_t>(today(15)) * 1000), "15:00");
  }
}

TEST_F(Times, MillisecondsAboveTheThresholdOnly) {
  // The threshold itself still counts as seconds; one more is taken as milliseconds and divided by
  // 1000. Present-day seconds, about 1.77 billion, lie far below it, so moment passes through
  // unchanged.
  EXPECT_DOUBLE_EQ(dateWithTimeIntervalInMilliSecondSince1970(140000000000.0), 140000000000.0);
  EXPECT_DOUBLE_EQ(dateWithTimeIntervalInMilliSecondSince1970(140000000001.0), 140000000.001);
  const double moment = today(10, 15);
  EXPECT_DOUBLE_EQ(dateWithTimeIntervalInMilliSecondSince1970(timeIntervalSince1970InMilliSecond(moment)), moment);
  EXPECT_DOUBLE_EQ(dateWithTimeIntervalInMilliSecondSince1970(moment), moment);
  sys::setUses12HourClock(false);
  EXPECT_EQ(formattedTimeFromTimeInterval(static_cast<std::int64_t>(moment) * 1000), "10:15");
  EXPECT_EQ(formattedTimeFromTimeInterval(static_cast<std::int64_t>(moment)), "10:15");
  EXPECT_DOUBLE_EQ(dateWithDaysFromNow(-30), sys::now() - 30 * 86400.0);
}

TEST_F(Times, FurtherDateHelpers) {
  using namespace date_utilities;
  const double now = sys::now();  // Monday 2026-03-02 08:00
  EXPECT_TRUE(isToday(now));
  EXPECT_TRUE(isYesterday(daysAgo(1, 23, 59)));
  EXPECT_TRUE(isTomorrow(daysAgo(-1, 0, 0)));
  EXPECT_TRUE(isThisWeek(today(20)));
  EXPECT_TRUE(isLastWeek(daysAgo(2, 12)));  // Saturday before
  EXPECT_TRUE(isNextWeek(daysAgo(-7, 12)));
  EXPECT_TRUE(isThisMonth(now));
  EXPECT_FALSE(isSameMonthAsDate(now, daysAgo(2, 12)));
  EXPECT_TRUE(isThisYear(now));
  // 400 days is more than a year but less than two, so from 2 March 2026 it lands in January 2025
  // and, going forward, in April 2027.
  EXPECT_TRUE(isLastYear(now - 400 * 86400.0));
  EXPECT_TRUE(isNextYear(now + 400 * 86400.0));
  EXPECT_TRUE(isTypicallyWeekend(daysAgo(1, 12)));
  EXPECT_TRUE(isTypicallyWorkday(now));
  EXPECT_TRUE(isInFuture(now + 1));
  EXPECT_TRUE(isInPast(now - 1));
  EXPECT_TRUE(isEarlierThanDate(now, now + 1));
  EXPECT_TRUE(isLaterThanDate(now + 1, now));
  EXPECT_DOUBLE_EQ(dateAtStartOfDay(now), today(0));
  EXPECT_DOUBLE_EQ(dateTomorrow(), now + 86400);
  EXPECT_DOUBLE_EQ(dateYesterday(), now - 86400);
  EXPECT_DOUBLE_EQ(dateWithHoursFromNow(2), now + 7200);
  EXPECT_DOUBLE_EQ(dateWithMinutesBeforeNow(5), now - 300);
  EXPECT_EQ(hoursBeforeDate(now, now + 7200), 2);
  EXPECT_EQ(minutesAfterDate(now + 600, now), 10);
  EXPECT_EQ(daysBeforeDate(now - 3 * 86400.0, now), 3);
  // From 23:00 today to 01:00 on 4 March is only 26 hours, yet the answer is 2, because midnights
  // are counted rather than full days.
  EXPECT_EQ(distanceInDaysToDate(today(23), daysAgo(-2, 1)), 2);
  // 90061 is 86400 + 3600 + 60 + 1, one of each unit.
  const auto offset = componentsWithOffsetFromDate(now + 90061, now);
  EXPECT_EQ(offset.days, 1);
  EXPECT_EQ(offset.hours, 1);
  EXPECT_EQ(offset.minutes, 1);
  EXPECT_EQ(offset.seconds, 1);
  EXPECT_EQ(year(now), 2026);
  EXPECT_EQ(month(now), 3);
  EXPECT_EQ(day(now), 2);
  EXPECT_EQ(hour(today(13, 45)), 13);
  EXPECT_EQ(nearestHour(today(13, 45)), 14);
  EXPECT_EQ(minute(today(13, 45)), 45);
  // Weekdays count from Sunday as 1, so Monday is 2. The 2nd is the first Monday of March, hence
  // nthWeekday 1.
  EXPECT_EQ(weekday(now), 2);
  EXPECT_EQ(nthWeekday(now), 1);
  EXPECT_EQ(timeIntervalDescription(now - 30), "刚刚");
  EXPECT_EQ(timeIntervalDescription(now - 600), "10分钟前");
  EXPECT_EQ(timeIntervalDescription(now - 3 * 3600), "3小时前");
  EXPECT_EQ(formattedDateDescription(daysAgo(1, 9)), "昨天 09:00");
  EXPECT_EQ(minuteDescription(today(9, 30)), "09:30");
  EXPECT_EQ(defaultDateFormatter().stringFromDate(now), "2026-03-02 08:00:00");
  EXPECT_EQ(dateFormatterWithFormat("HH").stringFromDate(now), "08");
}

TEST(Pinyin, NamesSortIntoLetterSections) {
  EXPECT_EQ(PinyinConverter::pinyinFromChineseString("张三"), "ZHANG SAN");
  EXPECT_EQ(PinyinConverter::sortSectionTitle("李华"), "L");
  EXPECT_EQ(PinyinConverter::sortSectionTitle("anna"), "A");
  // Only the first character counts: a leading digit goes to "#" even with a Chinese character
  // after it.
  EXPECT_EQ(PinyinConverter::sortSectionTitle("1号"), "#");
}

}  // namespace
