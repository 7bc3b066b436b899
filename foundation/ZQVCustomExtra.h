#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Stateless helpers nearly every screen calls: layout values by screen height, device and app
// identity, the server's time texts turned into what lists show, and input checks.
// Dates are seconds since 1970 (the main loop's clock).
class ZQVCustomExtra {
 public:
  // --- Layout ---
  // The value for the 736-pt screen, for any other screen, for 568 and for 480 points.
  static double layoutiphone6plus(double iphone6plus, double iphone6, double iphone5, double iPhone4);

  // --- Device and app identity ---
  static std::string getCurrentModel();
  static std::string modelNameForMachine(const std::string& machine);
  static std::string getCurrentVersion();
  static std::string getAppVersion();
  static std::string getBundleIdentifier();
  static std::string getAppId();
  static std::vector<std::string> getAppInfo();
  static std::string appNameFromBundleID();
  static std::string appNameWithUserType(const std::string& userType);
  static std::string appLink();
  static std::string appLinkWithUserType(const std::string& userType);
  static std::string getIdfa();
  static std::string mapServiceAppKey();

  // --- Dates and times ---
  static std::string getFirstRunTime();
  static std::string getFirstRunTimeYMD();
  static std::string getFirstRunTimeDate(double date);
  static std::string nsdateToString(double date);
  static std::string nsdateToStringYYYMMDD(double date);
  static std::int64_t getTimeSp();
  static std::int64_t changeTimeToTimeSp(const std::string& text);
  static double changeSpToTime(const std::string& seconds);
  static double zoneChange(const std::string& seconds);
  static std::int64_t timeDifference(double date);
  static std::int64_t timeIntervalFromTheJetLag(const std::string& end);
  static std::string timeIntervalFromStartToEnd(const std::string& end);
  static std::string timeShowStr(const std::string& text);
  static std::string timeShowDateStr(const std::string& text);
  static std::string YYYMMDDLineToYYYYMMDDPoint(const std::string& text);
  static std::string YYYMMDDLineToYYYYMMDDText(const std::string& text);
  static std::string YYYYMMDDLineToYYMMDDText(const std::string& text);
  static std::string MMDDLineToYYYYMMDDText(const std::string& text);
  static std::string purposeTime(const std::string& text, const std::string& type);
  static std::vector<std::string> getHourAndMin();
  static std::string getRandomNumber(std::int32_t from, std::int32_t to);

  // --- Checks and text cleaning ---
  static bool validateMobile(const std::string& text);
  static bool stringIsZhongwen(const std::string& text);
  static bool stringIsNumberAndLetter(const std::string& text);
  static bool stringIsNumber(const std::string& text);
  static std::string filterHTML(const std::string& text);
  // Kept for callers written against it: compares nothing and answers nothing.
  template <class T>
  static void compareSessionKey(const T&) {}
};
