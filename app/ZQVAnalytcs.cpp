#include "app/ZQVAnalytcs.h"

#include "kits/Analytics.h"

void ZQVAnalytcs::event(const std::string& name) {
  if (auto analytics = kits::Analytics::shared()) analytics->event(name);
}
