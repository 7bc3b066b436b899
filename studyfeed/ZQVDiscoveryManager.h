#pragma once
#include <functional>

// Whether the discovery tab has articles newer than the user has seen.
class ZQVDiscoveryManager {
 public:
  // Fetches the newest discovery articles ("/001/02/1") and shows the tab's dot when the greater
  // content id of the first two is above the newest id seen; an empty list or a failure changes
  // nothing.
  static void discoveryStatistical();
  // Who shows the dot (the main tab bar, once it exists).
  static void setRedPointHandler(std::function<void(bool show)> handler);
};
