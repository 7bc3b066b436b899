/*
 * Drives the parents' school screens without a user: it calls their own selection and request
 * methods, lets time pass through `runFor` and has `shoot` take a picture at each stop. The parts
 * share one navigation controller and return to the tab bar in between, since the next part starts
 * from there. The first wait that runs out or picture that fails ends the walk with false.
 */
#include "app/ParentSchoolWalk.h"

#include <cstdio>

#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/WalkSteps.h"
#include "app/ZQVTabBarCtrl.h"
#include "settings/ZQVSettingTableViewController.h"
#include "studyfeed/parentschool/StoreViewCtrl.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "studyfeed/parentschool/ZQVSubscriptionViewController.h"
#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"
#include "ui/TableView.h"

namespace parent_school_walk_detail {
bool walkFailed(const char* what) {
  std::fprintf(stderr, "vavo: %s\n", what);
  return false;
}
}  // namespace parent_school_walk_detail

bool parentSchoolWalk(const std::function<void(double)>& runFor, const std::function<bool(const std::string&)>& shoot) {
  using parent_school_walk_detail::walkFailed;
  auto delegate = ZQVAppDelegate::shared();
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  // Without a delegate or a tab bar there is nothing to walk, which counts as success; a missing
  // root navigation is reported as a failure instead.
  if (!delegate || !tabBar) return true;
  auto navigation = delegate->rootNaviController();
  if (!navigation) return walkFailed("the root navigation is not there");
  // Drops whatever lies above the tab bar in one go, however many screens were opened.
  auto back = [&] {
    navigation->popToViewController(tabBar, false);
    runFor(0.5);
  };

  tabBar->selectZazariRchoolViewCtrl();
  runFor(0.5);
  auto tab = tabBar->parentschoolViewCtrl();
  // Both the page list and its first page must be filled, since front() and row 0 are used right
  // after.
  if (!tab || !walk_steps::waitFor(runFor, "the parents' school's first category's articles", [&] {
        return !tab->pageListArr().empty() && !tab->pageListArr().front()->datasource().empty();
      }, walk_steps::kStepLimit))
    return walkFailed("the parents' school lists no article");
  if (!shoot("school.png")) return false;
  auto list = tab->pageListArr().front();
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  if (!walk_steps::waitFor(runFor, "the first article", [&] { return navigation->topViewController() != tabBar; },
                           walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot("article.png")) return false;
  back();

  auto subscription = std::make_shared<ZQVSubscriptionViewController>();
  subscription->setBackTitle("我");
  navigation->pushViewController(subscription, false);
  runFor(1.0);
  if (!shoot("subscription.png")) return false;
  back();

  auto store = std::make_shared<StoreViewCtrl>();
  navigation->pushViewController(store, false);
  runFor(0.5);
  store->requestWithCancelConnectionIdToServer();
  if (!walk_steps::waitFor(runFor, "the favourites", [&] { return store->datasource() && !store->datasource()->empty(); },
                           walk_steps::kStepLimit))
    return walkFailed("the favourites did not synchronise");
  runFor(0.5);
  if (!shoot("favourites.png")) return false;
  store->tableViewDidSelectRowAtIndexPath(*store->tableview(), ui::IndexPath::forRow(0, 0));
  // Compared with the store, not the tab bar: the store already lies over the tab bar, so that
  // test would hold before the article opens.
  if (!walk_steps::waitFor(runFor, "the favourite article", [&] { return navigation->topViewController() != store; },
                           walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot("article-native.png")) return false;
  back();
  return true;
}
