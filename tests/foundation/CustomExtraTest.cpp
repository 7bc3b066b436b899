/*
 * Checks the static helpers for device, app, date and text handling against tables of input and
 * expected output. The environment fixes the clock, so texts such as "yesterday" or the minutes
 * left can be written out as constants. Device profile, app info and the debug log are
 * process-wide state: tests set them before calling a helper, and those that change app info or
 * the log put them back.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/ZQVCustomExtra.h"
#include "support/core/Environment.h"
#include "sys/Device.h"

namespace {

class CustomExtra : public ::testing::Test {
 protected:
  // Now is Monday 2026-03-02 08:00:00 in China.
  test::Environment env;
  // Builds a stamp relative to the fixed clock; a negative argument gives a time in the past.
  std::string at(double secondsFromNow) { return ZQVCustomExtra::nsdateToString(env.now() + secondsFromNow); }
};

TEST_F(CustomExtra, LayoutPickerChoosesByScreenHeight) {
  // Each argument equals its own position, so the returned number tells which one was picked:
  // Plus, 6, 5 and 4 take the first to the fourth.
  const std::pair<const sys::DeviceProfile*, double> cases[] = {
      {&sys::DeviceProfile::iPhone6Plus(), 1},
      {&sys::DeviceProfile::iPhone6(), 2},
      {&sys::DeviceProfile::iPhone5(), 3},
      {&sys::DeviceProfile::iPhone4(), 4},
  };
  for (const auto& [profile, expected] : cases) {
    sys::Device::setProfile(*profile);
    EXPECT_EQ(ZQVCustomExtra::layoutiphone6plus(1, 2, 3, 4), expected) << profile->name;
  }
  sys::DeviceProfile odd = sys::DeviceProfile::iPhone6();
  // A height that belongs to none of the four profiles gets the second argument, as iPhone6 does.
  odd.screenHeight = 812;
  sys::Device::setProfile(odd);
  EXPECT_EQ(ZQVCustomExtra::layoutiphone6plus(1, 2, 3, 4), 2);
}

TEST_F(CustomExtra, DeviceModelNames) {
  EXPECT_EQ(ZQVCustomExtra::modelNameForMachine("iPhone8,1"), "iPhone6");
  EXPECT_EQ(ZQVCustomExtra::modelNameForMachine("iPhone8,2"), "iPhone6 Plus");
  // An identifier without a known name comes back unchanged.
  EXPECT_EQ(ZQVCustomExtra::modelNameForMachine("iPad4,4"), "iPad4,4");
  sys::Device::setProfile(sys::DeviceProfile::iPhone4());
  EXPECT_EQ(ZQVCustomExtra::getCurrentModel(), "iPhone4");
}

TEST_F(CustomExtra, AppIdFollowsTheBuild) {
  sys::AppInfo info;
  // Just the exact "-app" bundle gets the second id here; an empty or unknown bundle falls back to
  // the first.
  const std::pair<const char*, const char*> cases[] = {
      {"com.vavo.parents", "5807182"}, {"com.vavo.parents-app", "57345264"}, {"", "5807182"}, {"other", "5807182"}};
  for (const auto& [bundle, appId] : cases) {
    info.bundleIdentifier = bundle;
    sys::Device::setAppInfo(info);
    EXPECT_EQ(ZQVCustomExtra::getAppId(), appId) << bundle;
  }
  // App info outlives the fixture's tests, so the default goes back for whatever runs next.
  sys::Device::setAppInfo(sys::AppInfo{});
}

TEST_F(CustomExtra, AppInfoIsReturnedAndWrittenToTheDebugLog) {
  sys::AppInfo info;
  info.displayName = "岚舟家长";
  info.shortVersion = "2.3.1";
  info.buildVersion = "417";
  sys::Device::setAppInfo(info);
  std::ostringstream log;
  // std::clog writes to the local stream for this one call. The old buffer must return before the
  // stream is destroyed, or clog would keep a dangling pointer.
  std::streambuf* previous = std::clog.rdbuf(log.rdbuf());
  const auto values = ZQVCustomExtra::getAppInfo();
  std::clog.rdbuf(previous);
  sys::Device::setAppInfo(sys::AppInfo{});
  EXPECT_EQ(values, (std::vector<std::string>{"岚舟家长", "2.3.1", "417"}));
  // The identifier was not set above, so its line shows the default of AppInfo.
  for (const char* line : {"CFBundleDisplayName = 岚舟家长;", "CFBundleIdentifier = com.vavo.parents;",
                           "CFBundleShortVersionString = 2.3.1;", "CFBundleVersion = 417;"})
    EXPECT_NE(log.str().find(line), std::string::npos) << line << " in " << log.str();
}

TEST_F(CustomExtra, ListTimeText) {
  // Elapsed hours alone do not decide the text. The stamp 47 hours back is less than two full days
  // old but lies two dates back, so it shows its date. The unparsable stamp still shows its date
  // part, so that fallback works on the characters, while the shorter stamp gives nothing.
  const std::pair<std::string, std::string> cases[] = {
      {"2026-03-02 07:05:00", "07:05"},     // earlier today
      {"2026-03-01 09:05:00", "昨天"},      // under a day, other date
      {"2026-03-01 07:00:00", "昨天"},      // 25 hours, now's hour after the stamp's
      {"2026-02-28 09:00:00", "26-02-28"},  // 47 hours, now's hour not after the stamp's
      {"2026-02-20 09:00:00", "26-02-20"},
      {"2026-03-02 07:05", ""},             // 16 characters
      {"2026-03-02 xx:05:00", "26-03-02"},  // does not parse
  };
  for (const auto& [stamp, shown] : cases) EXPECT_EQ(ZQVCustomExtra::timeShowStr(stamp), shown) << stamp;
}

TEST_F(CustomExtra, DayLabel) {
  // The day before yesterday already shows as a date: February 2026 has 28 days, so 02-28 is two
  // days before 03-02.
  const std::pair<std::string, std::string> cases[] = {
      {"2026-03-02", "今天"}, {"2026-03-03", "明天"}, {"2026-03-01", "昨天"}, {"2026-02-28", "26-02-28"}, {"2026-3", ""},
  };
  for (const auto& [day, shown] : cases) EXPECT_EQ(ZQVCustomExtra::timeShowDateStr(day), shown) << day;
}

TEST_F(CustomExtra, RemainingTime) {
  // Values round down, so 3599 seconds is 59 minutes. Days begin at 90000 seconds, which is 25
  // hours, and not at 86400; 89999 therefore still reads as 24 hours. A past time counts as 0
  // minutes.
  const std::pair<double, std::string> cases[] = {
      {59, "0分钟"},      {60, "1分钟"},     {3599, "59分钟"}, {3600, "1小时"},
      {89999, "24小时"}, {90000, "1天"},    {3 * 86400 + 5, "3天"}, {-100, "0分钟"},
  };
  for (const auto& [ahead, shown] : cases) EXPECT_EQ(ZQVCustomExtra::timeIntervalFromStartToEnd(at(ahead)), shown) << ahead;
  // This one keeps the sign, unlike the text above, so callers can tell that a time has passed.
  EXPECT_EQ(ZQVCustomExtra::timeIntervalFromTheJetLag(at(-30)), -30);
}

TEST_F(CustomExtra, DateConversions) {
  EXPECT_EQ(ZQVCustomExtra::getFirstRunTime(), "2026-03-02 08:00:00");
  EXPECT_EQ(ZQVCustomExtra::getFirstRunTimeYMD(), "2026-03-02");
  EXPECT_EQ(ZQVCustomExtra::YYYYMMDDLineToYYMMDDText("2019-12-30"), "2019年12月30日");
  EXPECT_EQ(ZQVCustomExtra::MMDDLineToYYYYMMDDText("2019-12-30"), "12月30日");
  EXPECT_EQ(ZQVCustomExtra::YYYMMDDLineToYYYYMMDDPoint("2016-03-01 08:05:00"), "2016.03.01");
  EXPECT_EQ(ZQVCustomExtra::YYYMMDDLineToYYYYMMDDText("2016-03-01 08:05:00"), "2016年03月01日 08:05");
  EXPECT_EQ(ZQVCustomExtra::YYYMMDDLineToYYYYMMDDPoint("2016-03-01"), "");  // no time: does not parse
  // The text is read as China time and answered in seconds, whereas getTimeSp answers the same
  // moment in milliseconds. Mixing the two is wrong by a factor of 1000.
  EXPECT_EQ(ZQVCustomExtra::changeTimeToTimeSp("2026-03-02 08:00:00"), static_cast<std::int64_t>(env.now()));
  EXPECT_EQ(ZQVCustomExtra::getTimeSp(), static_cast<std::int64_t>(env.now() * 1000));
}

TEST_F(CustomExtra, PartsOfADate) {
  // Sunday, Monday and Saturday cover both ends of the week table and the step between them.
  EXPECT_EQ(ZQVCustomExtra::purposeTime("2026-03-01", "week"), "星期日");
  EXPECT_EQ(ZQVCustomExtra::purposeTime("2026-03-02", "week"), "星期一");
  EXPECT_EQ(ZQVCustomExtra::purposeTime("2026-03-07", "week"), "星期六");
  // Month and day lose their leading zero, so "03" becomes "3"; a part name that is not known
  // gives an empty text.
  EXPECT_EQ(ZQVCustomExtra::purposeTime("2026-03-07", "month"), "3");
  EXPECT_EQ(ZQVCustomExtra::purposeTime("2026-03-07", "day"), "7");
  EXPECT_EQ(ZQVCustomExtra::purposeTime("2026-03-07", "year"), "2026");
  EXPECT_EQ(ZQVCustomExtra::purposeTime("2026-03-07", "hour"), "");
  EXPECT_EQ(ZQVCustomExtra::getHourAndMin(), (std::vector<std::string>{"8", "0", "2"}));
}

TEST_F(CustomExtra, InputChecks) {
  EXPECT_TRUE(ZQVCustomExtra::validateMobile("13800138000"));
  // One digit too few, one too many, a letter in the last place, and no text at all.
  for (const char* bad : {"1380013800", "138001380001", "1380013800a", ""})
    EXPECT_FALSE(ZQVCustomExtra::validateMobile(bad)) << bad;
  // Empty text passes because no character in it breaks the rule, so a caller that needs a name
  // has to check for emptiness itself.
  EXPECT_TRUE(ZQVCustomExtra::stringIsZhongwen(""));
  EXPECT_TRUE(ZQVCustomExtra::stringIsZhongwen("王小明"));
  EXPECT_FALSE(ZQVCustomExtra::stringIsZhongwen("王a"));
  EXPECT_TRUE(ZQVCustomExtra::stringIsNumberAndLetter("abC123"));
  EXPECT_FALSE(ZQVCustomExtra::stringIsNumberAndLetter("ab_1"));
  EXPECT_TRUE(ZQVCustomExtra::stringIsNumber("0123"));
  EXPECT_FALSE(ZQVCustomExtra::stringIsNumber("12a"));
}

// Kept for callers written against it; it answers nothing.
static_assert(std::is_void_v<decltype(ZQVCustomExtra::compareSessionKey(std::string("key")))>);

TEST_F(CustomExtra, FilterHtml) {
  // Tags go without a space in their place, so words on either side of a line break run together.
  EXPECT_EQ(ZQVCustomExtra::filterHTML("<p>hello<br/>world</p>"), "helloworld");
  // A "<" that no ">" closes is not a tag and stays.
  EXPECT_EQ(ZQVCustomExtra::filterHTML("a < b"), "a < b");
  EXPECT_EQ(ZQVCustomExtra::filterHTML("plain"), "plain");
  EXPECT_EQ(ZQVCustomExtra::filterHTML(""), "");
}

}  // namespace
