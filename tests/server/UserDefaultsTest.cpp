/*
 * Checks the typed settings kept over the plain key-value store. The tests write through one side
 * and read through the other, which pins the exact keys and stored forms as well as the values.
 * Some keys end in a user's id, taken either from the signed-in user or from the user held in
 * memory, so the tests set the fixture's two users to choose the key. The password is the
 * exception: it goes to the keychain.
 */
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "server/ServerSettings.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "sys/Keychain.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"

namespace {

using sys::Json;
using D = ZQVUserDefaults;

class UserDefaults : public ServerFixture {
 protected:
  sys::UserDefaults& store() { return sys::UserDefaults::standard(); }
};

// Without a user the key ends in the text (null), so values set before sign-in have a place of
// their own and u42 starts from the default again.
TEST_F(UserDefaults, PerUserKeysEndInTheUserOrNull) {
  EXPECT_EQ(D::getSubscription(), "1,2,3,4,5");
  D::setSubscription("1,3");
  EXPECT_EQ(store().stringForKey("DEFAULTS_SUBSCRIPTION_AGES_(null)"), "1,3");

  user = "u42";
  EXPECT_EQ(D::getSubscription(), "1,2,3,4,5");
  D::setSysNotificationChatListHide(true);
  EXPECT_TRUE(store().boolForKey("SYSNOTIFICATIONCHATLISTSHOW_u42"));
  EXPECT_TRUE(D::getSysNotificationChatListHide());
  user = "u43";
  EXPECT_FALSE(D::getSysNotificationChatListHide());

  // Keys of the user held in memory follow that user, not the rebuilt one.
  memoryUser = "m1";
  D::addCancelFavariteContentID(7);
  D::addCancelFavariteContentID("8");
  // Ids keep the type they were added with: the number 7 and the text "8".
  EXPECT_EQ(store().arrayForKey("cancelContentIDsm1"), (Json{7, "8"}));
  memoryUser = "m2";
  EXPECT_EQ(D::cancelFavariteContentIDs(), Json::array());
}

// What the server has taken comes off the named user's waiting list, one entry for each id sent;
// whatever was added since, and every other user's list, stays.
TEST_F(UserDefaults, RemovalsTheServerTookLeaveTheRestWaiting) {
  // Each sent id takes away one equal entry, so two "5" waiting and one sent leave one. Equality
  // includes the type: the text "7" does not remove the number 7.
  const struct Case {
    const char* name;
    Json before;
    Json sent;
    Json after;
  } cases[] = {
      {"all sent", {"5", "6"}, {"5", "6"}, Json::array()},
      {"added while sent", {"5", "6", "7"}, {"5", "6"}, {"7"}},
      {"removed again while sent", {"5", "5"}, {"5"}, {"5"}},
      {"a number is not its text", {7, "7"}, {"7"}, {7}},
      {"nothing waiting", Json::array(), {"5"}, Json::array()},
  };
  for (const auto& c : cases) {
    store().setObject(c.before, "cancelContentIDsu1");
    // This list also holds "5", so a removal from the wrong user's list would show.
    store().setObject(Json{"5", "9"}, "cancelContentIDsu2");
    // Another user is in memory than the one named, as when the user changes while the request is
    // under way.
    memoryUser = "u2";
    D::removeCancelFavariteContentIDs(c.sent, "u1");
    EXPECT_EQ(store().arrayForKey("cancelContentIDsu1"), c.after) << c.name;
    EXPECT_EQ(D::cancelFavariteContentIDs("u1"), c.after) << c.name;
    EXPECT_EQ(D::cancelFavariteContentIDs(), (Json{"5", "9"})) << c.name << ": the signed-in user's own";
  }
}

// While nothing is stored, an empty or missing value is not written, so the default goes on
// applying. Once "1,3" is stored, an empty value replaces it and the default does not come back.
TEST_F(UserDefaults, SubscriptionKeepsItsDefaultUntilAValueIsStored) {
  D::setSubscription("");
  D::setSubscription(std::nullopt);
  EXPECT_FALSE(store().hasKey("DEFAULTS_SUBSCRIPTION_AGES_(null)"));
  D::setSubscription("1,3");
  D::setSubscription("");
  EXPECT_EQ(D::getSubscription(), "");
}

// The store keeps the address as given; the getter and the API host return it without the scheme.
TEST_F(UserDefaults, ServerAddressDropsHttpInTheCopyOnly) {
  EXPECT_FALSE(D::serverAddress());
  D::setServerAddress("http://api.example:8080");
  EXPECT_EQ(D::serverAddress(), "api.example:8080");
  EXPECT_EQ(store().stringForKey("app_serverAddress"), "http://api.example:8080");
  EXPECT_EQ(ServerSettings::currentApiHost(), "api.example:8080");
}

TEST_F(UserDefaults, ReminderSwitchesAreOnUntilSwitchedOff) {
  EXPECT_TRUE(D::notification_ReceiveMsg_Voice());
  EXPECT_EQ(store().stringForKey("Notification_ReceiveMsg_Voice"), "1");
  // Off is stored as "0" and not by removing the key, because a switch without a value counts as
  // on.
  D::setNotification_ReceiveMsg_Vibrate(false);
  EXPECT_FALSE(D::notification_ReceiveMsg_Vibrate());
  EXPECT_EQ(store().stringForKey("Notification_ReceiveMsg_Vibrate"), "0");
  EXPECT_TRUE(D::notification_MessageRemind());
}

TEST_F(UserDefaults, NewestNewsIdOnlyRises) {
  // The steps run in order on one store. Ids compare as numbers: as text, "5" would rank above
  // "12" and replace it. Text that is no number leaves the kept id alone.
  const std::pair<const char*, const char*> steps[] = {{"12", "12"}, {"5", "12"}, {"13", "13"}, {"abc", "13"}};
  for (const auto& [written, kept] : steps) {
    D::setNewTypeMaxId(written);
    EXPECT_EQ(store().stringForKey("DEFAULTS_NEWSTYPELIST_MAEXID_AGES"), kept) << written;
  }
  EXPECT_EQ(D::newTypeMaxId(), 13);
}

TEST_F(UserDefaults, NewsCountIsSavedAtOnce) {
  // The count comes first, then the type it belongs to.
  D::setNewTypeCount("4", "7");
  EXPECT_EQ(D::newTypeCount("7"), 4);
  store().reload();  // drops unsaved values: the count must have reached the file
  EXPECT_EQ(D::newTypeCount("7"), 4);
}

// A bare number such as 7 becomes an entry marked unread, while an entry that is already an object
// keeps its own isRead.
TEST_F(UserDefaults, FavouritesListTurnsNumbersIntoEntries) {
  D::setConnection(Json{7, {{"contentID", 8}, {"isRead", true}}});
  EXPECT_EQ(D::getConnection(), (Json{{{"contentID", 7}, {"isRead", false}}, {{"contentID", 8}, {"isRead", true}}}));
}

// No setter is called: the first read stores the current day, and a read three days later still
// returns it.
TEST_F(UserDefaults, FirstSignInDayStaysTheSame) {
  user = "u1";
  EXPECT_EQ(D::getUserFirstLoginTime(), "2026-03-02");
  env.advance(3 * 86400);
  EXPECT_EQ(D::getUserFirstLoginTime(), "2026-03-02");
}

// Without a user, or with an empty id, the getter answers 0 but leaves the stored 5 in place. The
// key carries no user id.
TEST_F(UserDefaults, ActivityCountIsZeroWithoutAUser) {
  user = "u1";
  D::setActivityNotificationCount(5);
  EXPECT_EQ(D::getActivityNotificationCount(), 5);
  user = "";
  EXPECT_EQ(D::getActivityNotificationCount(), 0);
  user.reset();
  EXPECT_EQ(D::getActivityNotificationCount(), 0);
  EXPECT_EQ(store().integerForKey("ACTIVITY_NOTIFICATION_COUNT"), 5);
}

// A check is due when no day is given or when the day differs from the stored one.
TEST_F(UserDefaults, ClassCountCheck) {
  EXPECT_TRUE(D::needCheckClassCountWithToDayTime(std::nullopt));
  D::setCheckClassCountToDayTime("2026-03-02");
  EXPECT_FALSE(D::needCheckClassCountWithToDayTime("2026-03-02"));
  EXPECT_TRUE(D::needCheckClassCountWithToDayTime("2026-03-03"));
}

TEST_F(UserDefaults, PasswordDigestLivesInTheKeychainOnly) {
  D::setPassWord("e14fcd72fc01736928c70c08a0328de5");
  EXPECT_EQ(D::passWord(), "e14fcd72fc01736928c70c08a0328de5");
  // Goes through every stored key, so the digest would be found under any name, not just the
  // expected one.
  for (const auto& key : store().keys()) {
    EXPECT_EQ(store().stringForKey(key).value_or("").find("e10adc"), std::string::npos) << key;
  }
  EXPECT_TRUE(sys::Keychain::get(ServerSettings::passwordService(), "TAG_LOGIN_USER_PASSWORD"));
  D::setPassWord(std::nullopt);  // a social sign-in stores none
  EXPECT_FALSE(D::passWord());
}

// Stored sign-in data alone is not a login: the user in memory decides, and the text (null) counts
// as no user.
TEST_F(UserDefaults, IsLoginReadsTheUserInMemory) {
  D::setUserInformation(Json{{"userId", "u1"}});
  EXPECT_FALSE(D::isLogin());
  memoryUser = "(null)";
  EXPECT_FALSE(D::isLogin());
  memoryUser = "u1";
  EXPECT_TRUE(D::isLogin());
}

// Arrays and objects need at least one element, and text must be neither empty nor one of the
// spellings of null. A number is not valid, even 5.
TEST_F(UserDefaults, ValidObject) {
  const std::pair<std::optional<Json>, bool> cases[] = {
      {std::nullopt, false},         {Json::array(), false},       {Json{1}, true},
      {Json::object(), false},       {Json{{"a", 1}}, true},       {Json(""), false},
      {Json("null"), false},         {Json("<null>"), false},      {Json("(null)"), false},
      {Json("x"), true},             {Json(5), false},             {Json(nullptr), false},
  };
  for (const auto& [object, valid] : cases) {
    EXPECT_EQ(D::isValidObject(object), valid) << (object ? object->dump() : "nothing");
  }
}

// The random part cannot be known beforehand, so the token is worked out again from the one
// returned: random first, then the salt.
TEST_F(UserDefaults, RandomAndTokenSignsTheRandomWithTheSalt) {
  const Json pair = D::randomAndToken();
  const std::string random = pair["random"];
  EXPECT_EQ(random.size(), 5u);
  EXPECT_EQ(pair["token"], sys::md5Hex(random + "vavoT_202601"));
}

// Setting nothing deletes the key instead of storing an empty value, so a later read finds no
// value at all.
TEST_F(UserDefaults, RemoversAndNothingRemoveTheKey) {
  D::setUserName("13800138000");
  D::setUserName(std::nullopt);
  EXPECT_FALSE(store().hasKey("TAG_LOGIN_USER_USERNAME"));
  D::setUserInformation(Json{{"userId", "u1"}});
  D::removeUserInformation();
  EXPECT_FALSE(D::userInformation());
  D::setSosoLoginAvatar(std::nullopt);
  EXPECT_FALSE(D::getSosoLoginAvatar());
  // This flag is only written to the store; isLogin answers true without it when a user is in
  // memory.
  D::setIsLogin(true);
  EXPECT_EQ(store().stringForKey("isLogin"), "1");
}

}  // namespace
