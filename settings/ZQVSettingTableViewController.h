#pragma once
#include <functional>

// The personal drawer.
class ZQVSettingTableViewController {
 public:
  // Marks the drawer as not shown and closes it when it is open.
  static void popSettingTableVIewController();
  static bool isShown();
  // The drawer screen registers how it closes itself while it exists.
  static void setShown(bool shown, std::function<void()> close = {});
};
