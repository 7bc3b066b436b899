#pragma once
#include <string>

// Named events for the analytics service.
class ZQVAnalytcs {
 public:
  static void event(const std::string& name);
};
