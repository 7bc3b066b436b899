#include "settings/ZQVSettingTableViewController.h"

#include <utility>

namespace {
bool gShown = false;
std::function<void()> gClose;
}  // namespace

void ZQVSettingTableViewController::popSettingTableVIewController() {
  gShown = false;
  auto close = std::exchange(gClose, nullptr);
  if (close) close();
}

bool ZQVSettingTableViewController::isShown() { return gShown; }

void ZQVSettingTableViewController::setShown(bool shown, std::function<void()> close) {
  gShown = shown;
  gClose = shown ? std::move(close) : nullptr;
}
