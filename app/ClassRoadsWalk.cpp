/*
 * Walks class screens on the app's own navigation stack, using the shared delegate, tab bar, user
 * and chat manager. The walk makes the application list and the details screen itself, so it can
 * poll and tap them directly, while the application screen is opened by a row tap. A class group's
 * details need two sources to agree: the chat manager's group and the user's class of the same id.
 */
#include "app/ClassRoadsWalk.h"

#include <cstdio>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/WalkSteps.h"
#include "app/ZQVTabBarCtrl.h"
#include "classes/ZQVClassDetailsViewController.h"
#include "classes/ZQVClassDetailsViews.h"
#include "classes/apply/ZQVApplyClassInfoViewController.h"
#include "classes/apply/ZQVApplyClassListViewController.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "ui/TableView.h"

namespace class_roads_walk_detail {

// The result is always false, so a caller can print the reason and fail in a single return.
bool walkFailed(const char* what) {
  std::fprintf(stderr, "vavo: %s\n", what);
  return false;
}

}  // namespace class_roads_walk_detail

bool classRoadsWalk(const std::function<void(double)>& runFor, const std::function<bool(const std::string&)>& shoot) {
  using class_roads_walk_detail::walkFailed;
  auto delegate = ZQVAppDelegate::shared();
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto user = ZQVUserInformation::loginUser();
  // Without a delegate, tab bar or signed-in user there is nothing to walk, which counts as
  // success. A missing navigation after that is a failure.
  if (!delegate || !tabBar || !user) return true;
  auto navigation = delegate->rootNaviController();
  if (!navigation) return walkFailed("the root navigation is not there");

  tabBar->selectHomeSchoolViewCtrl();
  runFor(1.0);
  if (!shoot("home-school.png")) return false;

  // The class-application row of the conversation list.
  auto list = std::make_shared<ZQVApplyClassListViewController>();
  list->setBackTitle("vavo");
  navigation->pushViewController(list, false);
  // Row 0 is tapped below, so the list must hold at least one application first.
  if (!walk_steps::waitFor(runFor, "the class applications", [&] { return !list->dataSource().empty(); }, walk_steps::kStepLimit))
    return walkFailed("the class applications did not come");
  if (!shoot("class-applications.png")) return false;
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  if (!walk_steps::screenOnTop<ZQVApplyClassInfoViewController>(runFor, navigation, "the class application"))
    return walkFailed("the class application did not open");
  runFor(0.5);
  if (!shoot("class-application.png")) return false;
  navigation->popViewControllerAnimated(false);
  list->leftBackNavBar();
  runFor(1.0);

  // A class group's item in its chat.
  for (const auto& group : ZQVChatManager::sharedInstance()->groupInfo()) {
    // A group of type "1" with an empty class id is passed over, as is one whose class the user
    // does not have. If no group qualifies, the walk still succeeds, without the last two
    // pictures.
    if (!group || group->groupType != "1" || group->classId.empty()) continue;
    auto classInfo = user->genearClassOfClassID(group->classId);
    if (!classInfo) continue;
    auto details = std::make_shared<ZQVClassDetailsViewController>();
    details->setBackTitle(group->groupName);
    details->setClassInfoModel(*classInfo);
    navigation->pushViewController(details, false);
    runFor(1.0);
    if (!shoot("class-details.png")) return false;
    details->showPartScialView();
    runFor(1.0);
    if (!shoot("class-share.png")) return false;
    // "取消", as a parent would, so the panel does not stay over the next screens.
    if (auto panel = details->partScialView()) panel->cancelClick();
    runFor(1.0);
    navigation->popToViewController(tabBar, false);
    runFor(0.5);
    // One class group is enough.
    break;
  }
  return true;
}
