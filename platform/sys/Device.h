#pragma once
#include <string>
#include <vector>

namespace sys {

// The phone the app believes it runs on, chosen at start-up.
struct DeviceProfile {
  std::string name;        // "iPhone 6"
  std::string machine;     // "iPhone7,2"
  double screenWidth = 0;  // points
  double screenHeight = 0;
  double scale = 2;
  std::string systemName = "iOS";
  std::string systemVersion = "9.3";

  static const DeviceProfile& iPhone6Plus();  // 414×736 @3
  static const DeviceProfile& iPhone6();      // 375×667 @2
  static const DeviceProfile& iPhone5();      // 320×568 @2
  static const DeviceProfile& iPhone4();      // 320×480 @2
  static const std::vector<DeviceProfile>& all();
  // Looks a profile up by its name without spaces or case ("iphone6plus"), or by screen height.
  static const DeviceProfile* find(const std::string& key);
};

// What the app reads about itself from its bundle.
struct AppInfo {
  std::string bundleIdentifier = "com.vavo.parents";
  std::string shortVersion = "1.0.0";
  std::string buildVersion = "1";
  std::string displayName = "vavo";
};

class Device {
 public:
  static void setProfile(const DeviceProfile& profile);
  static const DeviceProfile& profile();
  static void setAppInfo(const AppInfo& info);
  static const AppInfo& appInfo();

  static double screenWidth() { return profile().screenWidth; }
  static double screenHeight() { return profile().screenHeight; }
  static double scale() { return profile().scale; }
  // Marketing name of a machine identifier ("iPhone7,1" -> "iPhone 6 Plus"); unknown ones as given.
  static std::string modelName(const std::string& machine);
  // The marketing name of this phone and its system's version ("9.3").
  static std::string currentModel() { return modelName(profile().machine); }
  static std::string systemVersion() { return profile().systemVersion; }

  // The advertising identifier, an upper-case UUID text made on first use and kept under
  // Sandbox::system(), so it stays the same across launches and removals of the app's data.
  // Empty when advertising tracking is limited (see setAdvertisingIdentifier).
  static std::string advertisingIdentifier();
  // Replaces the stored identifier; an empty text stands for limited tracking. For tests and the demo.
  static void setAdvertisingIdentifier(const std::string& identifier);
};

}  // namespace sys
