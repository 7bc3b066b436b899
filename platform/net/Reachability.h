#pragma once
#include <memory>
#include <optional>

namespace net {

// How the internet can be reached; the numbers are the values the app stores and compares.
enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// The machine's network status, read from its interfaces: any interface that is up, is not the
// loopback and has an address counts as Wi-Fi (a desktop has no cellular link). Tests override it.
//
// While the notifier runs, a change is posted on the main loop as kChangedNotification through
// sys::NotificationCenter, with the new status under "status" in its details.
class Reachability {
 public:
  static constexpr const char* kChangedNotification = "kNetworkReachabilityChangedNotification";

  static NetworkStatus currentStatus();
  // Replaces what the interfaces say (nothing = read them again). Posts the change notification
  // at once when the status changes. While overridden as not reachable, the HTTP engine fails new
  // operations with "not connected to the internet" without trying.
  static void setOverride(std::optional<NetworkStatus> status);
  static bool isOverridden();

  // Looks at the interfaces every `intervalSeconds` on the main loop and posts changes.
  static void startNotifier(double intervalSeconds = 2.0);
  static void stopNotifier();

  // The status the interfaces give, without any override.
  static NetworkStatus interfaceStatus();
};

}  // namespace net
