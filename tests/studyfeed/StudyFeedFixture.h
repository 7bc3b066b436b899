#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/ServerHooks.h"
#include "support/ui/UiEnvironment.h"

// A fresh sandbox and clock with a signed-in parent the test can change.
class StudyFeedFixture : public ::testing::Test {
 protected:
  StudyFeedFixture() { setServerHooks({[this] { return user; }, [this] { return user; }, [] {}}); }
  ~StudyFeedFixture() override { setServerHooks({}); }

  test::UiEnvironment env;
  std::optional<std::string> user = "20001";
};
