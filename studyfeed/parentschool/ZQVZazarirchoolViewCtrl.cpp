#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"

#include <algorithm>

#include "foundation/ZQVNONewWorkTopView.h"
#include "foundation/ZQVStringUtil.h"
#include "server/BMNetWorkBase.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVSettingTableViewController.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "studyfeed/parentschool/ZQVNewsTypeModel.h"
#include "studyfeed/parentschool/ZQVSchoolWeb.h"
#include "studyfeed/parentschool/ZQVSubscriptionViewController.h"
#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"
#include "ui/NavigationController.h"

namespace zazarirchool_detail {
constexpr const char* kCountKey = "DEFAULTS_NEWSTYPELIST_COUNT_AGES";
constexpr const char* kListMaxIdKey = "DEFAULTS_NEWS_MAXID";
double contentHeight() { return sys::Device::screenHeight() - 64 - 49; }

void resetKeys(const std::string& prefix, const std::string& value) {
  auto& store = sys::UserDefaults::standard();
  for (const auto& key : store.keys()) {
    if (key.rfind(prefix, 0) != 0) continue;
    store.setObject(value, key);
    store.synchronize();
  }
}
}  // namespace zazarirchool_detail


void ZQVZazarirchoolViewCtrl::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  isReLogin_ = true;
  const double width = sys::Device::screenWidth();
  view()->setFrame({0, 0, width, zazarirchool_detail::contentHeight()});
  showItem_ = 0;
  reachabilityChanged();
  globalArr_.clear();
  auto& center = sys::NotificationCenter::defaultCenter();
  std::weak_ptr<ZQVZazarirchoolViewCtrl> weak = self<ZQVZazarirchoolViewCtrl>();
  const std::pair<const char*, void (ZQVZazarirchoolViewCtrl::*)()> observed[] = {
      {kSubscriptionVariation, &ZQVZazarirchoolViewCtrl::subscriptionVariation},
      {kLoginComplete, &ZQVZazarirchoolViewCtrl::loginComplete},
      {kTransformHeadPortrait, &ZQVZazarirchoolViewCtrl::transformHeadPortrait}};
  for (const auto& [name, handler] : observed)
    center.addObserver(self<ZQVZazarirchoolViewCtrl>(), name, [weak, handler = handler](const sys::Notification&) {
      if (auto tab = weak.lock()) ((*tab).*handler)();
    });
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, zazarirchool_detail::contentHeight()));
  bgView_->setBackgroundColor(ui::Color::white(0.94140625));
  view()->addSubview(bgView_);
  tabsBgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 44));
  view()->addSubview(tabsBgView_);
  if (noNetView_) view()->bringSubviewToFront(noNetView_);
  pageListArr_.clear();
  school_web::event("PatriarchSchool");
}

void ZQVZazarirchoolViewCtrl::viewWillAppear(bool animated) {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  BaseTableViewController::viewWillAppear(animated);
  ZQVSettingTableViewController::showSettingTableViewController();
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
  setNavBarRightItemWithTitle("");
  setStatusWithUIStatusBarStyleLightContent();
  isClickItem(showItem_, "");
  bgView_->setFrame({0, 0, sys::Device::screenWidth(), zazarirchool_detail::contentHeight()});
  std::weak_ptr<ZQVZazarirchoolViewCtrl> weak = self<ZQVZazarirchoolViewCtrl>();
  sys::MainLoop::shared().postDelayed(kRefreshDelay, [weak] {
    if (auto tab = weak.lock()) tab->refreshLoad();
  });
  if (pageScrollView_) pageScrollView_->setScrollEnabled(false);
}

void ZQVZazarirchoolViewCtrl::viewWillDisappear(bool animated) { BaseTableViewController::viewWillDisappear(animated); }

void ZQVZazarirchoolViewCtrl::refreshLoad() {
  if (!isReLogin_) return;
  loadCategoryList();
  isReLogin_ = false;
}

void ZQVZazarirchoolViewCtrl::loadCategoryList() {
  if (!categoryListRequest_) categoryListRequest_ = CategoryListRequest::categoryListRequestNetWork();
  clearPromptView();
  sys::Json ages = sys::Json::array();
  for (const auto& age : subscriptionBands(ZQVUserDefaults::getSubscription())) ages.push_back(age);
  std::weak_ptr<ZQVZazarirchoolViewCtrl> weak = self<ZQVZazarirchoolViewCtrl>();
  categoryListRequest_->categoryListAction(
      [weak](const sys::Json& reply) {
        if (auto tab = weak.lock()) tab->finishResult(reply);
      },
      [weak](const sys::Error& error) {
        if (auto tab = weak.lock()) tab->failReult(error);
      },
      [weak](const sys::Json& stored) {
        if (auto tab = weak.lock()) tab->cacheResult(stored);
      },
      {{"maxId", ZQVUserDefaults::newTypeMaxId()}, {"day", 10}, {"ageArea", ages}});
}

void ZQVZazarirchoolViewCtrl::finishResult(const sys::Json& reply) { takeReply(reply, true); }
void ZQVZazarirchoolViewCtrl::cacheResult(const sys::Json& reply) { takeReply(reply, false); }

void ZQVZazarirchoolViewCtrl::takeReply(const sys::Json& reply, bool fresh) {
  const sys::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
  if (data && data->is_array()) {
    std::vector<std::shared_ptr<ZQVNewsTypeModel>> types;
    for (const auto& item : *data) {
      auto type = ZQVNewsTypeModel::initNSDictionary(item);
      const long long kept = ZQVUserDefaults::newTypeCount(type->typeId);
      if (fresh) {
        ZQVUserDefaults::setNewTypeMaxId(type->contentId);
        type->count = std::to_string(kept + sys::integerValue(type->count));
        ZQVUserDefaults::setNewTypeCount(type->count, type->typeId);
      } else {
        type->count = std::to_string(kept);
      }
      types.push_back(type);
    }
    std::stable_sort(types.begin(), types.end(), [](const auto& a, const auto& b) {
      return sys::integerValue(a->typeId) < sys::integerValue(b->typeId);
    });
    globalArr_ = types;
    tableHeaderView();
  } else {
    addNoContentView("当前没有任何内容");
  }
  setAllLoad(true);
  testFinishedLoadData();
}

void ZQVZazarirchoolViewCtrl::failReult(const sys::Error& error) {
  if (globalArr_.empty()) addNoContentView("当前没有任何内容");
  // The tab's notice comes with the failure, not after the base screen's delay.
  if (!ZQVStringUtil::showErrorMsgWithError(&error)) ZQVStringUtil::showNotice("加载失败");
  setAllLoad(true);
  testFinishedLoadData();
}

void ZQVZazarirchoolViewCtrl::tableHeaderView() {
  std::vector<std::string> titles;
  for (const auto& type : globalArr_) titles.push_back(type->typeName);
  if (tabsSlideView_) tabsSlideView_->removeFromSuperview();
  tabsSlideView_ = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, view()->frame().width(), 44));
  tabsSlideView_->setDelegate(self<ZQVZazarirchoolViewCtrl>());
  tabsSlideView_->createTabs(titles);
  tabsBgView_->addSubview(tabsSlideView_);
  for (const auto& type : globalArr_)
    tabsSlideView_->exchangeItemTitle(type->typeName, std::max(0, sys::intValue(type->count)));
  if (!pageScrollView_) {
    pageScrollView_ = std::make_shared<ui::ScrollView>(
        ui::Rect(0, 44, bgView_->frame().width(), bgView_->frame().height() - 44));
    pageScrollView_->setBackgroundColor(ui::Color::white(0.9607843));
    pageScrollView_->setPagingEnabled(true);
    pageScrollView_->setShowsHorizontalScrollIndicator(false);
    pageScrollView_->setDelegate(self<ZQVZazarirchoolViewCtrl>());
    bgView_->addSubview(pageScrollView_);
  }
  // One category is shown: the strip stays hidden and the page fills the content area.
  // Its empty container goes with it: left shown, it would lie over the page's first 44 points and
  // take the taps meant for the first article's title.
  tabsSlideView_->setHidden(true);
  tabsBgView_->setHidden(tabsSlideView_->isHidden());
  pageScrollView_->setScrollEnabled(false);
  pageScrollView_->setContentSize({0, 0});
  bgView_->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64});
  pageScrollView_->setFrame(bgView_->bounds());
  isClickItem(0, "");
}

void ZQVZazarirchoolViewCtrl::isClickItem(std::int64_t index, const std::string&) {
  if (globalArr_.empty() || index < 0 || std::size_t(index) >= globalArr_.size()) return;
  showItem_ = index;
  const auto& type = globalArr_[std::size_t(index)];
  std::shared_ptr<ZQVNewsListViewController> page;
  for (const auto& each : pageListArr_)
    if (each->contentTypeId() == type->typeId) page = each;
  const double pageWidth = pageScrollView_ ? pageScrollView_->frame().width() : view()->frame().width();
  if (pageScrollView_) pageScrollView_->setContentOffset({double(index) * view()->frame().width(), 0});
  if (page) {
    page->setContentTypeId(type->typeId);
    page->reLoadView();
  } else if (pageScrollView_) {
    page = std::make_shared<ZQVNewsListViewController>();
    page->setParentNavi(navigationController());
    page->setContentTypeId(type->typeId);
    page->setContentName(type->typeName);
    page->setAgeArea(ZQVUserDefaults::getSubscription());
    page->view()->setFrame(
        {double(index) * pageWidth, 0, pageWidth, pageScrollView_->frame().height()});
    pageScrollView_->addSubview(page->view());
    pageListArr_.push_back(page);
    ZQVUserDefaults::setNewTypeCount(std::string("0"), type->typeId);
    type->count.assign(1, '0');
    if (tabsSlideView_) tabsSlideView_->exchangeItemTitle(type->typeName, 0);
  }
  categoryEvent(index);
}

void ZQVZazarirchoolViewCtrl::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (&scrollView != pageScrollView_.get()) {
    BaseTableViewController::scrollViewDidEndDecelerating(scrollView);
    return;
  }
  const double width = view()->frame().width();
  const auto index = std::int64_t(width > 0 ? scrollView.contentOffset().x / width : 0);
  if (tabsSlideView_) tabsSlideView_->modificationFocusShow(index);
  isClickItem(index, "");
}

void ZQVZazarirchoolViewCtrl::categoryEvent(std::int64_t index) {
  static const char* const kEvents[] = {"FamilyKnowledge", "HappyGrowing", "ViewHorizon"};
  if (index >= 0 && index < 3) school_web::event(kEvents[index]);
}

void ZQVZazarirchoolViewCtrl::screenNewQue() {
  reportSubscription(screenQue_);
}

void ZQVZazarirchoolViewCtrl::loginComplete() {
  setNLeftView(nullptr);
  isReLogin_ = true;
  clearSubscriptionInfo();
  dropPages();
  const auto& selected = studyFeedHooks().isSelectedTab;
  if (!selected || !selected(self<ui::ViewController>())) return;
  refreshLoad();
  setMeBarLeft();
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(false);
}

// A page keeps its articles with the read marks of the user it was made for: whoever comes next
// gets pages of their own, made when the tab shows a category again.
void ZQVZazarirchoolViewCtrl::dropPages() {
  for (const auto& page : pageListArr_)
    if (page->isViewLoaded()) page->view()->removeFromSuperview();
  pageListArr_.clear();
}

void ZQVZazarirchoolViewCtrl::subscriptionVariation() {
  clearSubscriptionInfo();
  clearNewNewsCount();
  screenNewQue();
  loadCategoryList();
}

void ZQVZazarirchoolViewCtrl::transformHeadPortrait() { setNLeftView(nullptr); }

void ZQVZazarirchoolViewCtrl::clearSubscriptionInfo() { zazarirchool_detail::resetKeys(zazarirchool_detail::kListMaxIdKey, ""); }

void ZQVZazarirchoolViewCtrl::clearNewNewsCount() { zazarirchool_detail::resetKeys(zazarirchool_detail::kCountKey, "0"); }

void ZQVZazarirchoolViewCtrl::clearMaxId() {
  auto& store = sys::UserDefaults::standard();
  store.setObject("0", "DEFAULTS_NEWSTYPELIST_MAEXID_AGES");
  store.synchronize();
}

void ZQVZazarirchoolViewCtrl::reachabilityChanged() { networkChanged(BMNetWorkBase::reachabilityChanged() ? 0 : 1); }

void ZQVZazarirchoolViewCtrl::networkChanged(int state) { showNetworkBanner(state == 1); }

void ZQVZazarirchoolViewCtrl::showNetworkBanner(bool offline) {
  if (!offline) {
    if (noNetView_) noNetView_->removeFromSuperview();
    noNetView_.reset();
    return;
  }
  if (noNetView_)
    noNetView_->removeFromSuperview();
  else
    noNetView_ = ZQVNONewWorkTopView::initWithFrame({0, 0, view()->frame().width(), 44});
  view()->addSubview(noNetView_);
}

void ZQVZazarirchoolViewCtrl::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }

void ZQVZazarirchoolViewCtrl::rightItemAction() {
  const auto& make = studyFeedHooks().groupNoticeList;
  auto screen = make ? make() : nullptr;
  if (auto navigation = navigationController(); screen && navigation) navigation->pushViewController(screen, true);
}
