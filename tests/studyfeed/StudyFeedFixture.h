#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "server/ServerHooks.h"
#include "support/core/SignedInUser.h"
#include "support/ui/UiEnvironment.h"

// A fresh sandbox and clock with a signed-in parent the test can change.
class StudyFeedFixture : public ::testing::Test {
 protected:
  StudyFeedFixture() { setServerHooks({user.reader(), user.reader(), [] {}}); }
  ~StudyFeedFixture() override { setServerHooks({}); }

  test::UiEnvironment env;
  test::SignedInUser user{std::string("20001")};
};
