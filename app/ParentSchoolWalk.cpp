#include "app/ParentSchoolWalk.h"

#include <cstdio>

#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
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
  if (!delegate || !tabBar) return true;
  auto navigation = delegate->rootNaviController();
  if (!navigation) return walkFailed("the root navigation is not there");
  auto back = [&] {
    navigation->popToViewController(tabBar, false);
    runFor(0.5);
  };

  tabBar->selectZazariRchoolViewCtrl();
  runFor(2.0);
  auto tab = tabBar->parentschoolViewCtrl();
  if (!tab || tab->pageListArr().empty()) return walkFailed("the parents' school shows no category");
  if (!shoot("school.png")) return false;
  auto list = tab->pageListArr().front();
  if (list->datasource().empty()) return walkFailed("the parents' school lists no article");
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  runFor(2.0);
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
  runFor(3.0);
  if (!shoot("favourites.png")) return false;
  if (!store->datasource() || store->datasource()->empty()) return walkFailed("the favourites did not synchronise");
  store->tableViewDidSelectRowAtIndexPath(*store->tableview(), ui::IndexPath::forRow(0, 0));
  runFor(2.0);
  if (!shoot("article-native.png")) return false;
  back();
  return true;
}
