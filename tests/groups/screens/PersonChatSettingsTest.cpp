/*
 * Drives the settings screen of a one-to-one chat by tapping its buttons, with the removal hook
 * replaced by one that records the call and deletes the contact's row. Contacts go into
 * ZQVChatContactDB before the screen opens, and the screen is pushed on the fixture's navigation
 * stack. Results are read from the hook's log, the contact table and whichever controller ends up
 * on top.
 */
#include "GroupScreensFixture.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVChatPersonCardViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

// `list` is stored as text: "1" marks a friend, "0" someone known only from the phone's contacts.
// Name and messaging flag are fixed, so rows differ only by the arguments.
void storeContact(const std::string& userId, const std::string& list, const std::string& mobile) {
  auto p = std::make_shared<ZQVChatPersonModel>();
  p->userId = userId;
  p->realName = "张老师";
  p->isImUser = "1";
  p->mobile = mobile;
  p->isFromFriendList = list;
  ZQVChatContactDB::insertOrUpdatePersons({p});
}

struct Clearing : ZQVChatPersonCardViewControllerDelegate {
  int calls = 0;
  void clearMsgAction() override { ++calls; }
};

}  // namespace

class PersonChatSettings : public GroupScreensFixture {
 protected:
  PersonChatSettings() {
    GroupsHooks hooks;
    hooks.removeFriendWithUserID = [this](const std::string& userId, bool remote, const std::shared_ptr<ui::ViewController>&) {
      removals.push_back(userId + (remote ? " remote" : " local"));
      // The call is already logged here, so a refused removal still counts as one attempt but
      // leaves the row in place.
      if (!removalWorks) return false;
      ZQVChatContactDB::deletePerson(userId);
      return true;
    };
    setGroupsHooks(hooks);
  }
  // The hook captures this fixture, so it has to be replaced before the fixture's members are
  // destroyed.
  ~PersonChatSettings() override { setGroupsHooks({}); }

  std::shared_ptr<ZQVChatPersonCardViewController> open(const std::string& userId, const std::string& subtitle = "") {
    auto screen = ZQVChatPersonCardViewController::initWithPersonID(userId);
    screen->setUserNameTitle("张老师");
    screen->setOtherInfo(subtitle);
    push(screen);
    return screen;
  }
  void removeFriend(const std::shared_ptr<ZQVChatPersonCardViewController>& screen, const std::string& answer) {
    env.tap(*screen->deleteFriendButton());
    env.runUntilIdle();
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(shows("是否解除好友关系"));
    env.tap(*env.findByText(answer));
    env.runUntilIdle();
  }

  std::vector<std::string> removals;
  bool removalWorks = true;
};

TEST_F(PersonChatSettings, OnlyAFriendCanBeRemoved) {
  storeContact("20009", "1", "13900000009");
  storeContact("20010", "0", "13900000010");  // only in the phone's contacts
  struct Case {
    std::string userId;
    bool button;
  };
  // 20011 has no row at all and must be treated like a non-friend.
  for (const Case& c : {Case{"20009", true}, Case{"20010", false}, Case{"20011", false}}) {
    auto screen = open(c.userId);
    EXPECT_EQ(!screen->deleteFriendButton()->isHidden(), c.button) << c.userId;
    EXPECT_TRUE(shows("聊天设置"));
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
}

TEST_F(PersonChatSettings, RemovalGoesBackToTheListItCameThrough) {
  storeContact("20009", "1", "13900000009");
  auto list = std::make_shared<ZQVGroupListViewController>();
  showNavigation();
  push(list);
  // The stack is now list, chat, settings, so a removal has to pop two screens, not one.
  push(std::make_shared<BaseViewController>());  // the chat
  auto screen = open("20009", "一年级一班 语文");
  auto image = screenshot("person-chat-settings");
  EXPECT_TRUE(shows("一年级一班 语文"));
  // Sampled 100 points left of the centre, away from a centred title.
  const ui::Point red = test::UiEnvironment::centerInWindow(*screen->deleteFriendButton());
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(image, (ui::Point{red.x - 100, red.y})), ui::Color::rgb256(255, 71, 71)))
      << "the red removal button";

  removeFriend(screen, "取消");
  EXPECT_TRUE(removals.empty());
  EXPECT_EQ(top(), screen);

  removeFriend(screen, "确定");
  // Comparing the whole log also proves that the cancelled attempt added nothing.
  EXPECT_EQ(removals, (std::vector<std::string>{"20009 remote"}));
  EXPECT_EQ(top(), list);
  EXPECT_FALSE(ZQVChatContactDB::personIsMyFriendWithUserID("20009", true));
}

TEST_F(PersonChatSettings, ARefusedRemovalStays) {
  storeContact("20009", "1", "13900000009");
  removalWorks = false;
  auto screen = open("20009");
  removeFriend(screen, "确定");
  EXPECT_EQ(removals.size(), 1u);
  EXPECT_EQ(top(), screen);
}

TEST_F(PersonChatSettings, ClearingAsksTheChat) {
  auto clearing = std::make_shared<Clearing>();
  auto screen = open("20009");
  screen->setDelegate(clearing);
  env.tap(*screen->clearButton());
  EXPECT_EQ(clearing->calls, 1);
  EXPECT_FALSE(screen->otherInfoLabel()) << "no subtitle, no second line";
}
