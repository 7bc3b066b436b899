/*
 * Shows a child's past homework as two lists, finished and expired, that share one paged scroll
 * view under a tab strip. A tap on the strip and a completed page swipe both end in isClickItem,
 * which records the page in showItem_ and swaps the lists, so one list view sits in the pager at a
 * time. The child has to be set before the view loads, because viewDidLoad already builds the
 * finished list with it.
 */
#include "homework/screens/ZQVHistoryHomeworkViewController.h"

#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/screens/ZQVFinishedHomeWorkViewController.h"
#include "homework/screens/ZQVOutTimeUpHomeWorkViewController.h"
#include "sys/Device.h"
#include "ui/ScrollView.h"

// The titles come before tableHeaderView, which sizes tabs and pages by them, and the pager comes
// before isClickItem, which places a list in it. With showItem_ at -1, page 0 does not count as
// shown yet, so the first call loads the finished list.
void ZQVHistoryHomeworkViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  showItem_ = -1;
  itemList_ = {"已完成作业", "过期未完成"};
  tableHeaderView();
  isClickItem(0, "");
}

void ZQVHistoryHomeworkViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setTheNavTabBar();
}

void ZQVHistoryHomeworkViewController::setTheNavTabBar() {
  setNavBarWithTitle("历史作业");
  setNavBarBackItem();
}

// Built on first use from itemList_ and then kept, so the titles have to be filled in before the
// first call.
const std::shared_ptr<ZQVTabsView>& ZQVHistoryHomeworkViewController::tabsView() {
  if (!tabsView_) {
    tabsView_ = std::make_shared<ZQVTabsView>(ui::Rect{0, 0, sys::Device::screenWidth(), 45});
    tabsView_->createTabs(itemList_);
    tabsView_->setDelegate(self<ZQVHistoryHomeworkViewController>());
  }
  return tabsView_;
}

void ZQVHistoryHomeworkViewController::setTabsViewText(const ZQVChildHomeWorkStatisticalModel& statistics) {
  tabsView()->setTabTexts(itemList_, std::vector<std::string>{"(" + statistics.finishedCount + ")",
                                                              "(" + statistics.expiredCount + ")"});
}

void ZQVHistoryHomeworkViewController::tableHeaderView() {
  view()->addSubview(tabsView());
  if (pageScrollView_) return;
  const double width = sys::Device::screenWidth();
  pageScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 44, width, sys::Device::screenHeight() - 64 - 44});
  pageScrollView_->setBackgroundColor(ui::Color::rgb255(245, 245, 245));
  pageScrollView_->setPagingEnabled(true);
  pageScrollView_->setDelegate(self<ZQVHistoryHomeworkViewController>());
  pageScrollView_->setShowsHorizontalScrollIndicator(false);
  // One page per title: two titles on a 375-point screen give a content width of 750.
  pageScrollView_->setContentSize({width * static_cast<double>(itemList_.size()), pageScrollView_->frame().size.height});
  view()->addSubview(pageScrollView_);
}

void ZQVHistoryHomeworkViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  BaseTableViewController::scrollViewDidEndDecelerating(scrollView);
  if (&scrollView != pageScrollView_.get()) return;
  const double width = view()->frame().size.width;
  if (width <= 0) return;
  // At rest the offset is a whole number of page widths, so 375 / 375 gives page 1; the cast drops
  // any fraction.
  const auto index = static_cast<std::int64_t>(scrollView.contentOffset().x / width);
  tabsView()->modificationFocusShow(index);
  isClickItem(index, "");
}

void ZQVHistoryHomeworkViewController::isClickItem(std::int64_t index, const std::string&) {
  if (itemList_.empty()) return;
  // The shown list's tab does nothing, unless the pages are on their way elsewhere (a tap on the
  // strip during a page turn): its list comes back then.
  const bool inView = pageScrollView_ && pageScrollView_->contentOffset().x ==
                                             static_cast<double>(index) * pageScrollView_->frame().size.width;
  if (index == showItem_ && inView) return;
  showItem_ = index;
  if (index == 0) showFinishedCrtl();
  else showOutTimeCrtl();
}

// The controller is kept for later visits to the tab. studentModel_ is handed over here, at
// creation, so a child set afterwards does not reach an existing controller.
const std::shared_ptr<ZQVFinishedHomeWorkViewController>& ZQVHistoryHomeworkViewController::finishedCrtl() {
  if (!finishedCrtl_) {
    finishedCrtl_ = std::make_shared<ZQVFinishedHomeWorkViewController>();
    finishedCrtl_->setStudentModel(studentModel_);
    finishedCrtl_->setFViewCrtl(self<ZQVHistoryHomeworkViewController>());
  }
  return finishedCrtl_;
}

const std::shared_ptr<ZQVOutTimeUpHomeWorkViewController>& ZQVHistoryHomeworkViewController::outTimeCrtl() {
  if (!outTimeCrtl_) {
    outTimeCrtl_ = std::make_shared<ZQVOutTimeUpHomeWorkViewController>();
    outTimeCrtl_->setStudentModel(studentModel_);
    outTimeCrtl_->setFViewCrtl(self<ZQVHistoryHomeworkViewController>());
  }
  return outTimeCrtl_;
}

void ZQVHistoryHomeworkViewController::showFinishedCrtl() {
  // isViewLoaded is asked first so that view() is not called merely to remove a list that has not
  // been shown.
  if (outTimeCrtl_ && outTimeCrtl_->isViewLoaded()) outTimeCrtl_->view()->removeFromSuperview();
  const ui::Size area = pageScrollView_->frame().size;
  auto list = finishedCrtl()->view();
  list->setFrame({0, 0, area.width, area.height});
  pageScrollView_->addSubview(list);
  pageScrollView_->setContentOffset({0, 0}, false);
}

void ZQVHistoryHomeworkViewController::showOutTimeCrtl() {
  if (finishedCrtl_ && finishedCrtl_->isViewLoaded()) finishedCrtl_->view()->removeFromSuperview();
  const ui::Size area = pageScrollView_->frame().size;
  auto list = outTimeCrtl()->view();
  // The expired list sits one page width to the right, at x 375 in a 375-point pager. The offset
  // set below is the same value, which is what the inView test in isClickItem compares with.
  list->setFrame({area.width, 0, area.width, area.height});
  pageScrollView_->addSubview(list);
  pageScrollView_->setContentOffset({area.width, 0}, false);
}
