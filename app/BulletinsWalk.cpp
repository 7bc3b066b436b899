/*
 * Drives the running app through five notice screens and has each one photographed through the
 * caller's callbacks. It takes the navigation controller from the shared tab bar and the groups
 * from the chat manager, and stores two sample bulletins before the first screen opens. Each stage
 * then pushes a screen without animation, runs the main loop so it can settle, shoots it and pops
 * back to the tab bar. The stages run in a fixed order, and the first picture that fails ends the
 * walk.
 */
#include "app/BulletinsWalk.h"

#include "app/ZQVTabBarCtrl.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVGroupNoticeDeatilsViewController.h"
#include "notices/screens/ZQVGroupNoticeGroupListViewController.h"
#include "notices/screens/ZQVGroupNoticeObjectTableViewController.h"
#include "notices/screens/ZQVSelectSendNotificationViewController.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "notices/screens/ZQVSendNotificationViewController.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

// Returns false only when `shoot` does, and the screen being shot then stays on the navigation
// stack. With no tab bar, no navigation controller or no owned or managed group, it returns true
// without taking a picture.
bool bulletinsWalk(const std::filesystem::path& screenshots, const std::function<bool(const std::filesystem::path&)>& shoot,
                   const std::function<void(double)>& runFor) {
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto navigation = tabBar ? tabBar->navigationController() : nullptr;
  if (!navigation) return true;
  auto owned = ZQVGroupNoticeObjectTableViewController::ownedOrManaged(ZQVChatManager::sharedInstance()->groupInfo());
  if (owned.empty()) return true;
  // Refers into `owned`, which must therefore outlive the loop below; the composer later takes the
  // whole list as its recipients.
  const auto& group = *owned.front();

  // Two bulletins of the group, as the hub stores a teacher's commands.
  ZQVGroupNoticeDeatilsViewController::Notices bulletins;
  const struct {
    const char* id;
    const char* title;
    const char* content;
    const char* time;
  } arrived[] = {
      {"demo-bulletin-2", "周六家庭聚会", "本周六中午十二点在奶奶家聚餐，请大家准时到。\n小朋友可以带上自己的作品。", "2026-12-12 09:30:00"},
      {"demo-bulletin-1", "寒假安排", "寒假从一月二十日开始，大家提前安排好出行。", "2026-12-10 20:15:00"},
  };
  for (const auto& a : arrived) {
    auto bulletin = std::make_shared<ZQVGroupNoticeModel>();
    bulletin->noticeid = a.id;
    bulletin->title = a.title;
    bulletin->content = a.content;
    bulletin->sendTime = a.time;
    bulletin->groupid = group.imGroupId;
    bulletin->groupName = group.groupName;
    bulletin->sendid = "20009";
    bulletin->sendName = "李华";
    bulletin->unreadCount = "1";
    // Stored before the list screen is pushed, as that screen is handed no bulletins here. The
    // same models also go into `bulletins` for the details screen.
    ZQVOperationGroupNotice::addReceiveModelToDB(*bulletin);
    bulletins.push_back(bulletin);
  }
  auto list = std::make_shared<ZQVGroupNoticeGroupListViewController>();
  list->setBackTitle("vavo");
  navigation->pushViewController(list, false);
  runFor(1.0);
  if (!shoot(screenshots / "bulletins.png")) return false;
  navigation->popToViewController(tabBar, false);

  auto details = std::make_shared<ZQVGroupNoticeDeatilsViewController>();
  details->setDataSource(bulletins);
  // Index 0 is "demo-bulletin-2", since `arrived` runs newest first: 12 December, then 10
  // December.
  details->setItem(0);
  navigation->pushViewController(details, false);
  runFor(1.5);
  if (!shoot(screenshots / "bulletin.png")) return false;
  navigation->popToViewController(tabBar, false);

  auto composer = std::make_shared<ZQVSendGroupNoticeViewController>();
  navigation->pushViewController(composer, false);
  runFor(1.0);
  composer->chooseGroupObjects(owned);
  composer->noftTitleField()->setText("下周活动");
  composer->tv()->setText("下周日上午去公园放风筝，愿意参加的请回复。");
  // The text is set from code rather than typed, so the change handler is called by hand, and the
  // loop runs again before the picture.
  composer->textViewDidChange(*composer->tv());
  runFor(0.5);
  if (!shoot(screenshots / "compose-bulletin.png")) return false;
  navigation->popToViewController(tabBar, false);

  auto choice = std::make_shared<ZQVSelectSendNotificationViewController>();
  navigation->pushViewController(choice, false);
  runFor(1.0);
  if (!shoot(screenshots / "send-choice.png")) return false;
  navigation->popToViewController(tabBar, false);

  auto notice = std::make_shared<ZQVSendNotificationViewController>();
  navigation->pushViewController(notice, false);
  runFor(1.0);
  notice->noftTitleField()->setText("家长会通知");
  notice->tv()->setText("本周五下午三点召开家长会，请准时参加。");
  notice->textViewDidChange(*notice->tv());
  runFor(0.5);
  if (!shoot(screenshots / "compose-notice.png")) return false;
  // The draft is left unsent: the walk only fills the fields, and picks no recipients here.
  navigation->popToViewController(tabBar, false);
  return true;
}
