/*
 * Checks two small pages: the one shown after a group is made or joined, and the offer shown in
 * place of an empty list. Both are put on a live navigation stack and their buttons tapped, then
 * the texts, the layout and the screen left on top, or the number of block runs, are compared.
 */
#include "GroupScreensFixture.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ZQVGroupInfoViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVListPageAddGroupView.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

// The page gets its type and group before it is pushed, so both are there when its view is first
// shown.
std::shared_ptr<ZQVGroupInfoViewController> groupInfoPage(int pageType) {
  auto page = std::make_shared<ZQVGroupInfoViewController>();
  page->setPageType(pageType);
  page->setGroup(ZQVChatGroupModel::initNSDictionary({{"groupId", "3005"}, {"groupName", "三班家长群"}}));
  return page;
}

}  // namespace

class GroupPages : public GroupScreensFixture {};

// Made or joined, the page names the group, its number and the user's role; "确定" goes back to the
// first group list on the stack, or to the root without one.
TEST_F(GroupPages, TheGroupInfoPageShowsTheRoleAndReturnsToTheGroupList) {
  // Type 1 is a group just made, with the manager's role and the invitation; 2 and 0 both read as
  // joined. The last row also leaves out the group list, to reach the way back to the root.
  struct Case {
    int pageType;
    const char* title;
    const char* role;
    bool invites;
    bool groupListBelow;
  } cases[] = {{1, "创建成功", "管理员", true, true}, {2, "加入成功", "成员", false, true}, {0, "加入成功", "成员", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageType);
    auto root = std::make_shared<ui::ViewController>();
    showNavigation(root);
    auto list = std::make_shared<ZQVGroupListViewController>();
    if (c.groupListBelow) push(list);
    // A blank screen lies between the list and the page, so popping a single screen would not be
    // enough to pass.
    push(std::make_shared<ui::ViewController>());
    auto page = groupInfoPage(c.pageType);
    push(page);
    EXPECT_TRUE(shows(c.title));
    EXPECT_EQ(page->roleLabel()->text(), c.role);
    EXPECT_EQ(page->groupNameLabel()->text(), "三班家长群");
    EXPECT_EQ(page->groupCodeLabel()->text(), "3005");
    EXPECT_EQ(page->inviteView()->isHidden(), !c.invites);
    EXPECT_EQ(page->submitButton()->currentTitle(), "确定");
    if (c.invites) {
      screenshot("group-info-created");
      env.tap(*page->inviteButton());  // does nothing
      env.runUntilIdle();
      EXPECT_EQ(top(), page);
    } else {
      // "确定" takes the invitation's place.
      EXPECT_EQ(page->submitButton()->frame().y(), page->inviteView()->frame().y() + page->inviteButton()->frame().y());
    }
    env.tap(*page->submitButton());
    env.advance(1);
    env.runUntilIdle();
    if (c.groupListBelow) EXPECT_EQ(top(), list);
    else EXPECT_EQ(top(), root);
  }
}

TEST_F(GroupPages, TheEmptyListOfferRunsItsBlockWhenThereIsOne) {
  int runs = 0;
  auto offer = ZQVListPageAddGroupView::initWithFrame({0, 0, 375, 400}, [&] { ++runs; });
  auto screen = std::make_shared<ui::ViewController>();
  showNavigation(screen);
  screen->view()->addSubview(offer);
  env.runUntilIdle();
  EXPECT_TRUE(shows("你当前未加入任何群组"));
  EXPECT_TRUE(shows("请先登录以查看通讯录"));
  // Two taps must give two runs: the offer keeps its block after the first.
  env.tap(*offer->addButton());
  env.tap(*offer->addButton());
  EXPECT_EQ(runs, 2);
  auto bare = ZQVListPageAddGroupView::initWithFrame({0, 0, 375, 400}, nullptr);
  // Called directly, since this second offer is not on any screen that could be tapped.
  bare->addGroupClick();  // no block: nothing happens
  EXPECT_EQ(bare->addButton()->currentTitle(), "加入群组");
}
