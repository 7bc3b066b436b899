/*
 * Checks how the signed-in user is rebuilt from stored sign-in data when the server layer asks for
 * it. The tests store the data and perhaps a password, then ask through the accounts holder or the
 * hooks; the first such call puts the user in memory, where later calls find it.
 */
#include <gtest/gtest.h>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "server/ServerHooks.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVUserDefaults.h"
#include "support/core/Environment.h"
#include "sys/Config.h"
#include "sys/Json.h"

namespace {

using sys::Json;

// The server layer asking the accounts holder for the signed-in user through the hooks.
class SignedInUser : public ::testing::Test {
 protected:
  // The user is held behind static calls and can outlast a test, so each one starts signed out,
  // with only the accounts holder's hooks set.
  SignedInUser() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    setServerHooks({});
    ZQVUserInformation::outLogin();
    ZQVUserInformation::registerServerHooks();
  }
  ~SignedInUser() override {
    ZQVUserInformation::outLogin();
    setServerHooks({});
  }
  test::Environment env;
  const Json signIn{{"userId", "u9"}, {"avatar", "http://a/u9.png"}, {"password", "abc123"}, {"ages", {1, 3}}};
};

TEST_F(SignedInUser, RebuiltFromTheStoredSignInData) {
  EXPECT_FALSE(ZQVUserInformation::loginUser());
  // The id used while nobody is signed in.
  EXPECT_EQ(ZQVCacheDB::userID(), "0000000000");
  ZQVUserDefaults::setUserInformation(signIn);
  // Must equal the password in the sign-in data, or the rebuild signs the user out.
  ZQVUserDefaults::setPassWord("abc123");
  EXPECT_FALSE(ZQVUserDefaults::isLogin());  // nothing in memory yet
  auto user = ZQVUserInformation::loginUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userId, "u9");
  EXPECT_EQ(user->avatar, "http://a/u9.png");
  EXPECT_EQ(ZQVCacheDB::userID(), "u9");
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
  EXPECT_EQ(ZQVUserDefaults::getSubscription(), "1,3");  // age bands written back
}

TEST_F(SignedInUser, ADifferentRememberedPasswordSignsOut) {
  ZQVUserDefaults::setUserInformation(signIn);
  ZQVUserDefaults::setPassWord("changed");
  EXPECT_FALSE(ZQVUserInformation::loginUser());
  EXPECT_FALSE(ZQVUserDefaults::userInformation());
  EXPECT_EQ(signedInUserId(), std::nullopt);
}

TEST_F(SignedInUser, SocialSignInHasNoPasswordToCompare) {
  ZQVUserDefaults::setUserInformation(signIn);
  // This call rebuilds the user, so it has to come before the one that only looks in memory.
  EXPECT_EQ(signedInUserId(), "u9");
  EXPECT_EQ(inMemoryUserId(), "u9");
  ZQVUserInformation::outLogin();
  EXPECT_EQ(inMemoryUserId(), std::nullopt);
}

}  // namespace
