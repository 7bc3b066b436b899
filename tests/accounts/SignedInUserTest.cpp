/*
 * Follows a signed-in user through the accounts code: storing the service's reply, rebuilding the
 * record from storage, refreshing it, the delayed work after sign-in, and signing out. The record
 * lives in two places, in memory and in the stored settings, and many checks are about which of
 * the two changes. Notifications are posted during the call and can be checked at once, while
 * requests to the service need env.runUntilIdle() and delayed work needs env.advance().
 */
#include <fstream>
#include <sstream>

#include "AccountsFixture.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "groups/ZQVChatManager.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"

namespace {

using sys::Json;

// The service's data for one parent. It carries three secrets, one of them inside a child's
// record, which the plain settings test looks for by value.
const Json kParent = {{"userId", "20001"},
                      {"userType", "G"},
                      {"account", "wangfang"},
                      {"password", "5f933566e6a228758725650790720349"},
                      {"imPassword", "im-secret-20001"},
                      {"ages", {"6-8", "9-12"}},
                      {"genearChilds", {{{"userId", "30001"}, {"passwordPlaintext", "xm123456"}}}}};

class SignedInUser : public AccountsFixture {
 protected:
  int signOuts = 0;
  void countSignOuts() {
    // Starts from the hooks already registered and replaces logOut alone, so the others keep
    // working. The new hook still signs out for real, because the tests look at the state
    // afterwards as well as the count.
    ServerHooks hooks = serverHooks();
    hooks.logOut = [this] {
      ++signOuts;
      ZQVUserInformation::outLogin();
    };
    setServerHooks(hooks);
  }
  // Everything the plain settings store holds, as its file has it.
  static std::string settingsText() {
    // Writes pending settings to disk first; otherwise the files read below could lag behind what
    // was set.
    sys::UserDefaults::standard().synchronize();
    std::string all;
    // Reads each regular file under the library folder, so the search doesn't depend on which file
    // holds the settings.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sys::Sandbox::library())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      all += text.str();
    }
    return all;
  }
};

TEST_F(SignedInUser, AStoredReplyIsRebuiltWithTheSignInAccount) {
  ZQVUserDefaults::setUserName("13800138000");
  // Must equal the password in the reply, as a stored one that differs leads to a sign-out.
  ZQVUserDefaults::setPassWord(kParent["password"].get<std::string>());
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);  // as at the next launch

  auto user = ZQVUserInformation::loginUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userId, "20001");
  // The name typed at sign-in wins over the reply's "account", which is "wangfang".
  EXPECT_EQ(user->userName, "13800138000");
  // The reply has no avatar, and the record then holds an empty string.
  EXPECT_EQ(user->avatar, "");
  EXPECT_EQ(user->imPassword, "im-secret-20001");
  EXPECT_EQ(user->genearChilds.at(0)->passwordPlaintext, "xm123456");
  // The "ages" list is kept as one text joined by commas.
  EXPECT_EQ(ZQVUserDefaults::getSubscription(), "6-8,9-12");
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
}

TEST_F(SignedInUser, NoPasswordOrSecretIsKeptInPlainSettings) {
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  const std::string stored = settingsText();
  // Shows that the search does see the stored user. Without it, an empty result would let the
  // checks below pass.
  EXPECT_NE(stored.find("20001"), std::string::npos);
  for (const char* secret : {"5f933566e6a228758725650790720349", "im-secret-20001", "xm123456"}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  }
}

TEST_F(SignedInUser, AStoredPasswordThatDiffersSignsOut) {
  countSignOuts();
  // The hash of another text, so it can't match the reply's password: the reply is dropped and the
  // sign-out hook runs once.
  ZQVUserDefaults::setPassWord(sys::md5Hex("changed elsewhere"));
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  EXPECT_EQ(signOuts, 1);
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(ZQVUserDefaults::userInformation());

  // A social sign-in keeps no password, so there is nothing to compare.
  ZQVUserDefaults::setPassWord(std::nullopt);
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  EXPECT_EQ(signOuts, 1);
  EXPECT_TRUE(ZQVUserInformation::loginUser());
}

TEST_F(SignedInUser, OnlyASuccessfulReplyIsStored) {
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  ZQVUserInformation::userInformationSucceed({{"result", 3}, {"msg", "wrong"}, {"data", {{"userId", "x"}}}});
  // An empty object has no "result" and so counts as no success.
  ZQVUserInformation::userInformationSucceed(Json::object());
  EXPECT_EQ(ZQVUserInformation::loginUser()->userId, "20001");

  // "result" 1 without "data": the stored user goes, the record in memory stays.
  ZQVUserInformation::userInformationSucceed({{"result", "1"}, {"msg", ""}});
  EXPECT_FALSE(ZQVUserDefaults::userInformation());
  EXPECT_EQ(ZQVUserInformation::synchronousInfo()->loginUserInfo()->userId, "20001");
}

TEST_F(SignedInUser, SignInFollowUpsRunOnTheirClock) {
  ZQVUserDefaults::setDevToken("a1b2c3");
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  // The hub must know the account and its group before the chat client logs in below.
  hub->registerAccount("20001", "im-secret-20001");
  hub->putGroup({"g1", "三班家长群", "t1", {"20001"}});
  // The group list comes from the service once the messaging login is through.
  service.reply("/05/0", Json{{"result", 1}, {"msg", ""},
                              {"data", {{{"groupId", "3001"}, {"imGroupId", "g1"}, {"groupName", "三班家长群"},
                                         {"groupType", "1"}, {"managers", {"t1"}}}}}});
  chat->registerSDKWithAppKey("org#app", "cert", Json::object());
  chat->asyncLogin("20001", "im-secret-20001", {});
  env.runUntilIdle();

  ZQVUserInformation::loginSucceed();
  // Checked before the loop runs, so these six are posted inside loginSucceed() itself, in this
  // order.
  EXPECT_EQ(postedEndingIn("_LOGINCOMPLETE"),
            (std::vector<std::string>{"HOMESCHOOL_LOGINCOMPLETE", "DISCOVERY_LOGINCOMPLETE",
                                      "COMMUNICATION_LOGINCOMPLETE", "LEARNINGGARDEN_LOGINCOMPLETE",
                                      "ZAZARIRCHOOL_LOGINCOMPLETE", "AUTOLEARNING_LOGINCOMPLETE"}));
  env.runUntilIdle();
  auto tokens = service.requestsTo("/001/01/1");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].params["appUserId"], "a1b2c3");
  EXPECT_EQ(tokens[0].params["channelId"], sys::Config::string("pushChannelId"));
  EXPECT_EQ(tokens[0].params["sysType"], "4");

  // Steps to just short of the limit and then onto it: nothing at 4.9 seconds, the messaging login
  // at 4.9 + 0.1 = 5.
  env.advance(4.9);
  EXPECT_EQ(imLogins, 0);
  env.advance(0.1);
  EXPECT_EQ(imLogins, 1);
  env.runUntilIdle();
  ASSERT_EQ(ZQVChatManager::sharedInstance()->groupInfo().size(), 1u);
  EXPECT_EQ(ZQVChatManager::sharedInstance()->groupInfo()[0]->groupName, "三班家长群");
  EXPECT_EQ(service.requestsTo("/001/02/1").size(), 1u);
  // The notice fetch follows 3 seconds after the messaging login, 8 seconds after loginSucceed():
  // 5 + 2.9 is still too early.
  env.advance(2.9);
  EXPECT_EQ(noticeFetches, 0);
  env.advance(0.1);
  EXPECT_EQ(noticeFetches, 1);
}

TEST_F(SignedInUser, SignOutClearsTheUserButKeepsTheAccount) {
  ZQVUserDefaults::setUserName("wangfang");
  ZQVUserDefaults::setPassWord(kParent["password"].get<std::string>());
  ZQVUserDefaults::setDevToken("a1b2c3");
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  // Starts the list afresh, so the exact comparison below covers outLogin() alone.
  posted.clear();

  ZQVUserInformation::outLogin();
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
  EXPECT_FALSE(ZQVUserDefaults::userInformation());
  EXPECT_EQ(ZQVUserDefaults::userName(), "wangfang");
  EXPECT_EQ(ZQVUserDefaults::passWord(), kParent["password"]);
  // The same six names as at sign-in, with the logout notice third. Listeners therefore get a
  // LOGINCOMPLETE on signing out too and must look at the user to tell the cases apart.
  EXPECT_EQ(posted, (std::vector<std::string>{"HOMESCHOOL_LOGINCOMPLETE", "DISCOVERY_LOGINCOMPLETE",
                                              "HOMESCHOOL_LOGINLOGOUT", "COMMUNICATION_LOGINCOMPLETE",
                                              "LEARNINGGARDEN_LOGINCOMPLETE", "ZAZARIRCHOOL_LOGINCOMPLETE",
                                              "AUTOLEARNING_LOGINCOMPLETE"}));
  env.runUntilIdle();
  auto outs = service.requestsTo("/001/01/2");
  ASSERT_EQ(outs.size(), 1u);
  // The request still carries the id although the user is already cleared when the loop runs.
  EXPECT_EQ(outs[0].params["userId"], "20001");
  EXPECT_EQ(outs[0].params["appUserId"], "a1b2c3");

  // Signed out already: nothing more happens.
  posted.clear();
  ZQVUserInformation::outLogin();
  EXPECT_TRUE(posted.empty());
}

TEST_F(SignedInUser, SignOutWithoutADeviceTokenTellsTheServiceNothing) {
  ZQVUserInformation::userInformationSucceed(reply(kParent));
  ZQVUserInformation::outLogin();
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/001/01/2").empty());
  // The suffix leaves out HOMESCHOOL_LOGINLOGOUT, so six of the seven names count. The app is told
  // of the sign-out even when the service is not.
  EXPECT_EQ(postedEndingIn("_LOGINCOMPLETE").size(), 6u);
}

TEST_F(SignedInUser, UserInformationIsRefreshedOnlyForASignedInUser) {
  int completions = 0;
  ZQVUserInformation::requestInformation([&] { ++completions; });
  env.runUntilIdle();
  // With nobody signed in the completion isn't called at all, so a caller can't rely on it to end
  // a waiting state.
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(service.requestsTo("/04/2").empty());

  ZQVUserInformation::userInformationSucceed(reply(kParent));
  Json fresh = kParent;
  fresh["realName"] = "王芳芳";
  service.reply("/04/2", reply(fresh));
  ZQVUserInformation::requestInformation([&] { ++completions; });
  env.runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(service.requestsTo("/04/2").at(0).params["userId"], "20001");
  // The refreshed reply replaces the record, so the new name is visible as soon as the completion
  // has run.
  EXPECT_EQ(ZQVUserInformation::loginUser()->realName, "王芳芳");

  // A failure still completes.
  service.reply("/04/2", fake::Reply::withStatus(500));
  ZQVUserInformation::requestInformation([&] { ++completions; });
  env.runUntilIdle();
  // The count goes from 1 to 2 on a 500 reply, so completion means that the request ended, not
  // that the data is new.
  EXPECT_EQ(completions, 2);
}

TEST_F(SignedInUser, ARegistrationRecordLivesInMemoryOnly) {
  ZQVUserInformation::userInforMationDic({{"userId", "40001"}, {"userType", "G"}});
  EXPECT_EQ(ZQVUserInformation::loginUser()->userId, "40001");
  // Nothing is written to the settings, so this user can't be rebuilt from them at the next
  // launch.
  EXPECT_FALSE(ZQVUserDefaults::userInformation());
}

}  // namespace
