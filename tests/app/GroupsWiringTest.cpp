#include "ShellFixture.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatGroupModel.h"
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

}  // namespace
