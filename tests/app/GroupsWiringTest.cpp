#include "ShellFixture.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatRecords.h"
#include "kits/ChatMessage.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "notices/NoticesHooks.h"

namespace {

// The launch hands the home-school screen the group list ("群聊天"): the list made through the
// notices' hook shows the groups the sign-in fetched, and the hook's reload reads them again.
class GroupsWiring : public ShellFixture {};

TEST_F(GroupsWiring, TheHomeSchoolGroupRowGetsTheSignedInUsersGroupList) {
  app.service.reply("/05/0", {{"result", "1"},
                              {"msg", ""},
                              {"data", sys::Json::array({{{"groupId", "3002"}, {"imGroupId", "90002"},
                                                          {"groupName", "王家群"}, {"groupType", "9"}}})}});
  ASSERT_TRUE(mainScreen());
  app.advance(10);
  app.runUntilIdle();
  ASSERT_TRUE(noticesHooks().makeGroupList);
  ASSERT_TRUE(noticesHooks().reloadGroupList);
  auto screen = noticesHooks().makeGroupList();
  auto list = std::dynamic_pointer_cast<ZQVGroupListViewController>(screen);
  ASSERT_TRUE(list);
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  navigation->pushViewController(list, false);
  app.runUntilIdle();
  ASSERT_EQ(list->dataSource().size(), 1u);
  EXPECT_EQ(list->dataSource()[0]->groupName, "王家群");
  list->dataSource().clear();
  noticesHooks().reloadGroupList(screen);
  EXPECT_EQ(list->dataSource().size(), 1u);
  ASSERT_TRUE(groupsHooks().listTimeText);
  EXPECT_FALSE(groupsHooks().listTimeText(0).empty());
}

// A parent who was away finds an application to join their group waiting on the messaging service:
// the launch signs in to messaging and the waiting command reaches the application list.
TEST_F(GroupsWiring, AnApplicationWaitingBeforeLaunchReachesTheApplicationList) {
  app.hub->registerAccount("20012", "pw");
  kits::ChatMessage waiting("20001", kits::ChatMessageBody::makeCommand("group_msg"));
  waiting.from = "20012";
  waiting.to = "20001";
  waiting.setExt({{"fromUserId", "20012"}, {"fromUserName", "赵爸爸"}, {"groupId", "3002"},
                  {"groupName", "王家群"}, {"reason", "我是赵小明的爸爸"}, {"action", "10"}});
  app.hub->injectMessage(waiting);  // nobody signed in yet: kept as offline
  ZQVChatAddGroupDB::deleteAllRecords();
  ASSERT_TRUE(mainScreen());
  app.advance(10);
  app.runUntilIdle();
  ASSERT_TRUE(app.chat->isLoggedIn());
  const auto records = ZQVChatAddGroupDB::loadAllRecord();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->userID, "20012");
  EXPECT_EQ(records[0]->groupID, "3002");
  EXPECT_EQ(records[0]->actionID, "10");
  EXPECT_FALSE(ZQVUserDefaults::getAddGroupChatListHide());
}

}  // namespace
