#include <gtest/gtest.h>

#include <stdexcept>

#include "sys/ScopedFlag.h"

namespace {

// A pass nested in another (a layout run inside a layout) leaves the outer pass's guard up when it
// ends, the way it ends by a throw too; the outermost pass lets it down.
TEST(ScopedFlag, PutsTheFlagBackAsItWasOnEveryWayOut) {
  bool inPass = false;
  {
    const sys::ScopedFlag outer(inPass);
    EXPECT_TRUE(inPass);
    {
      const sys::ScopedFlag nested(inPass);
      EXPECT_TRUE(inPass);
    }
    EXPECT_TRUE(inPass) << "the nested pass let the outer pass's guard down";
    try {
      const sys::ScopedFlag failing(inPass);
      throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(inPass) << "the nested pass that failed let the outer pass's guard down";
  }
  EXPECT_FALSE(inPass);
  try {
    const sys::ScopedFlag failing(inPass);
    throw std::runtime_error("half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(inPass) << "a pass that failed left its guard up";
}

}  // namespace
