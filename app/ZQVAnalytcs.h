#pragma once
#include <memory>
#include <string>

// The analytics kit as the app uses it: started once during start-up, then named events.
class ZQVAnalytcs : public std::enable_shared_from_this<ZQVAnalytcs> {
 public:
  // Starts the kit on the first call; later calls do nothing.
  static void analytcsSynchronous();
  // Forgets that the kit was started (between tests).
  static void resetShared();
  static void event(const std::string& eventId);
  static void beginLogPageView(const std::string& page);
  static void endLogPageView(const std::string& page);

  void analyticsTrack();
  void onlineConfigCallBack();
  // The key for the running build: the in-house build's or the store build's (from the settings).
  static std::string appKey();
};
