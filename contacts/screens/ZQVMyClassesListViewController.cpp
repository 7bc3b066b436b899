/*
 * Shows class address-book pages in one of two layouts: a single page set straight into the view
 * (a teacher, or a parent with one class), or a tab strip over a sideways scroller when there are
 * several. A rebuild goes through reloadSubViewsDataSource, which clears everything with initData
 * and then records the children and classes it built from. needRefresh compares that record with
 * the current user, both on appearance and when the user record changes. Tab choice, a settled
 * swipe and a return to the screen all meet in isClickItem, which reuses or makes the page. A
 * page's appearance disturbs the shared bar, so restoreBar has to come after it.
 */
#include "contacts/screens/ZQVMyClassesListViewController.h"

#include <algorithm>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ContactsHooks.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVObjectUtil.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

using contacts_people::signedInIsTeacher;

std::shared_ptr<ZQVMyClassesListViewController> ZQVMyClassesListViewController::initWithClassModel(
    const ZQVClassInfoModel& model) {
  auto screen = std::make_shared<ZQVMyClassesListViewController>();
  screen->model_ = std::make_shared<ZQVClassInfoModel>(model);
  screen->allChildClassesInfo_.clear();
  return screen;
}

ZQVMyClassesListViewController::ZQVMyClassesListViewController() = default;
ZQVMyClassesListViewController::~ZQVMyClassesListViewController() = default;

void ZQVMyClassesListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  reloadSubViewsDataSource();
  // A child bound, made or put into a class by an answer that came while these pages show.
  std::weak_ptr<ZQVMyClassesListViewController> weak = self<ZQVMyClassesListViewController>();
  // The handler holds only a weak pointer, so it does not itself keep the screen alive once it has
  // been closed.
  sys::NotificationCenter::defaultCenter().addObserver(
      self<ZQVMyClassesListViewController>(), ZQVUserInformation::kRecordChanged, [weak](const sys::Notification&) {
        auto screen = weak.lock();
        // Off the window the next appearance rebuilds what changed.
        if (!screen || !screen->view()->window() || !screen->needRefresh()) return;
        screen->reloadSubViewsDataSource();
        screen->restoreBar();
      });
}

void ZQVMyClassesListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  // A teacher's title is built from the class name: className "三班" gives "三班通讯录". The title is set
  // before any page is touched below, because pages are handed a copy of it.
  if (signedInIsTeacher() && model_) {
    navigationBarWithTitle_ = model_->className + "通讯录";
  } else {
    navigationBarWithTitle_ = "校通讯录";
  }
  setNavBarWithTitle(navigationBarWithTitle_);
  setNavBarBackItem();
  // The first build, in viewDidLoad, runs before the title exists, so the two other branches hand
  // it to the pages again. A rebuild here needs no such step: for a parent it passes the title and
  // calls the page's viewWillAppear itself.
  if (needRefresh()) {
    reloadSubViewsDataSource();
  } else if (globalArr_.size() > 1) {
    isClickItem(showItem_, "");
  } else if (classPage_) {
    classPage_->setNavBarWithTitle(navigationBarWithTitle_);
    classPage_->viewWillAppear(animated);
  }
  restoreBar();
}

void ZQVMyClassesListViewController::restoreBar() {
  if (barRestorer_) {
    barRestorer_();
  } else if (!navigationBarWithTitle_.empty()) {
    // A page's appearance clears the shared bar's title: this screen's goes back on.
    setNavBarWithTitle(navigationBarWithTitle_);
  }
}

void ZQVMyClassesListViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  // True only for the single-page layout. A tabbed page has the scroller as its superview, so it
  // gets no disappearance call from here.
  if (classPage_ && classPage_->isViewLoaded() && classPage_->view()->superview() == view()) {
    classPage_->viewWillDisappear(animated);
    clearNOContentVIew();
  }
}

std::map<std::string, std::string> ZQVMyClassesListViewController::childClassesInfoOfSignedInUser() {
  std::map<std::string, std::string> info;
  auto user = ZQVUserInformation::loginUser();
  if (!user) return info;
  for (const auto& child : user->genearChilds) {
    if (!child || child->classes.empty()) continue;
    // The ids of every class and the last class's name: leaving or joining a class rebuilds too.
    std::string value;
    std::string lastName;
    for (const auto& cls : child->classes) {
      if (!cls) continue;
      value += cls->classId + ",";
      lastName = cls->className;
    }
    // Two classes, 12 named "A" and 15 named "B", give "12,15,\nB". Joining, leaving or reordering
    // classes changes the value, and so does renaming the last class; renaming an earlier one does
    // not. A child without classes gets no entry.
    info[str(child->userId)] = value + "\n" + lastName;
  }
  return info;
}

// Checks from cheap to costly: number of children, then their ids, then the class map. With equal
// sizes, finding each old id among the current ones is enough, so {1,2} turning into {2,1} causes
// no rebuild. A teacher's page comes from model_ and not from the children, hence the early false.
bool ZQVMyClassesListViewController::needRefresh() const {
  if (signedInIsTeacher()) return false;
  auto user = ZQVUserInformation::loginUser();
  std::vector<std::string> current;
  if (user) current = user->genearChildUserIDs();
  if (current.size() != allUserID_.size()) return true;
  // The sizes matched, so there were no children before and there are none now.
  if (allUserID_.empty()) return false;
  for (const auto& id : allUserID_) {
    if (std::find(current.begin(), current.end(), id) == current.end()) return true;
  }
  return childClassesInfoOfSignedInUser() != allChildClassesInfo_;
}

// Returns the screen to its unbuilt state. globalArr_ and allUserID_ are left alone; the parent
// branch of reloadSubViewsDataSource refills them straight after.
void ZQVMyClassesListViewController::initData() {
  if (classPage_) {
    if (classPage_->isViewLoaded()) classPage_->view()->removeFromSuperview();
    classPage_->removeFromParentViewController();
    classPage_.reset();
  }
  // A lone page is held by classPage_ only, while tabbed pages are in this list too, so both have
  // to be detached.
  for (const auto& page : pageListArr_) page->removeFromParentViewController();
  for (auto* part : {&bgView_, &tabsBgView_}) {
    if (*part) (*part)->removeFromSuperview();
    part->reset();
  }
  if (pageScrollView_) pageScrollView_->removeFromSuperview();
  pageScrollView_.reset();
  if (tabsSlideView_) tabsSlideView_->removeFromSuperview();
  tabsSlideView_.reset();
  pageListArr_.clear();
  showItem_ = 0;
  allChildClassesInfo_.clear();
  dataErrView_.reset();
  // The loop runs over a copy, since each removal changes the view's own list.
  const auto subviews = view()->subviews();
  for (const auto& subview : subviews) subview->removeFromSuperview();
}

// Makes the page and registers it as a child controller. The caller still has to set its
// navigation controller and place its view.
std::shared_ptr<ZQVMyClassesListDetailViewController> ZQVMyClassesListViewController::makePage(
    const ZQVClassInfoModel& classInfo, const std::string& classId) {
  auto page = ZQVMyClassesListDetailViewController::initWithClassInfo(classInfo);
  page->setClassID(classId);
  addChildViewController(page);
  return page;
}

void ZQVMyClassesListViewController::reloadSubViewsDataSource() {
  initData();
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  if (signedInIsTeacher()) {
    if (!model_) return;
    classPage_ = makePage(*model_, model_->classId);
    // The teacher's page pushes on this screen's own navigation controller; pages for a parent use
    // parentNav() instead.
    classPage_->setParentNavi(navigationController());
    view()->addSubview(classPage_->view());
    return;
  }
  auto user = ZQVUserInformation::loginUser();
  globalArr_.clear();
  allUserID_.clear();
  if (user) {
    globalArr_ = user->genearChildClassList();
    allUserID_ = user->genearChildUserIDs();
  }
  // Taken before the empty-list return, so needRefresh has a matching record even while the "no
  // class" view shows.
  allChildClassesInfo_ = childClassesInfoOfSignedInUser();
  if (globalArr_.empty()) {
    addNOContentVIew();
    return;
  }
  if (globalArr_.size() == 1) {
    const auto& first = *globalArr_.front();
    const std::string classId =
        model_ && ZQVObjectUtil::isValidString(model_->classId) ? model_->classId : first.classId;
    classPage_ = makePage(first, classId);
    classPage_->setParentNavi(parentNav());
    classPage_->setNavBarWithTitle(navigationBarWithTitle_);
    view()->addSubview(classPage_->view());
    // The page's view was added by hand, so its appearance is announced by hand as well.
    classPage_->viewWillAppear(true);
    return;
  }
  // The background spans the tab strip too, and the scroller inside it starts 44 down. On a
  // 667-high screen the background is 603 high and the scroller 559.
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, height - 64));
  bgView_->setBackgroundColor(ui::Color::white(241.0 / 256));
  view()->addSubview(bgView_);
  showItem_ = 0;
  pageListArr_.clear();
  tabsBgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 44));
  view()->addSubview(tabsBgView_);
  // Must come last: it puts the strip into tabsBgView_ and sizes the scroller from bgView_.
  tableHeaderView();
}

void ZQVMyClassesListViewController::tableHeaderView() {
  std::vector<std::string> titles;
  // One title per entry, even for a null class, keeps tab n in step with globalArr_[n].
  for (const auto& cls : globalArr_) titles.push_back(cls ? cls->className : "");
  if (tabsSlideView_) tabsSlideView_->removeFromSuperview();
  tabsSlideView_ = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, view()->frame().width(), 44));
  tabsSlideView_->setDelegate(self<ZQVMyClassesListViewController>());
  tabsSlideView_->createTabs(titles);
  tabsBgView_->addSubview(tabsSlideView_);
  for (const auto& title : titles) tabsSlideView_->exchangeItemTitle(title, 0);
  const ui::Rect area = bgView_->frame();
  if (!pageScrollView_) {
    pageScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 44, area.width(), area.height() - 44));
    pageScrollView_->setBackgroundColor(ui::Color::white(245.0 / 255));
    pageScrollView_->setPagingEnabled(true);
    pageScrollView_->setDelegate(self<ZQVMyClassesListViewController>());
    pageScrollView_->setShowsHorizontalScrollIndicator(false);
    bgView_->addSubview(pageScrollView_);
  }
  // One screen width per class: three classes at width 375 give 1125. The height equals the
  // scroller's own, so it moves sideways only.
  pageScrollView_->setContentSize({area.width() * double(globalArr_.size()), area.height() - 44});
  isClickItem(0, "");
}

// An index outside globalArr_ is ignored and leaves the current page as it is. Otherwise the page
// is looked up by class id in pageListArr_; a hit is only told to appear again, and a miss builds
// the page, places it and keeps it for next time.
void ZQVMyClassesListViewController::isClickItem(std::int64_t index, const std::string&) {
  if (globalArr_.empty() || index < 0 || std::size_t(index) >= globalArr_.size()) return;
  showItem_ = index;
  const auto cls = globalArr_[std::size_t(index)];
  classPage_.reset();
  for (const auto& page : pageListArr_) {
    if (page->classID() == cls->classId) classPage_ = page;
  }
  // Tab 2 at width 375 scrolls to 750, the same x at which that tab's page is placed below.
  if (pageScrollView_) pageScrollView_->setContentOffset({double(index) * view()->frame().width(), 0}, false);
  if (classPage_) {
    classPage_->setClassID(cls->classId);
    classPage_->viewWillAppear(true);
    classPage_->setNavBarWithTitle(navigationBarWithTitle_);
    restoreBar();
    return;
  }
  auto page = makePage(*cls, cls->classId);
  page->setParentNavi(parentNav());
  page->setNavBarWithTitle(navigationBarWithTitle_);
  if (pageScrollView_) {
    const ui::Rect area = pageScrollView_->frame();
    page->view()->setFrame(ui::Rect(double(index) * area.width(), 0, area.width(), area.height()));
    pageScrollView_->addSubview(page->view());
  }
  pageListArr_.push_back(page);
  if (tabsSlideView_) tabsSlideView_->exchangeItemTitle(cls->className, 0);
  classPage_ = page;
  page->viewWillAppear(true);
  restoreBar();
}

// This screen is also a table controller, so scrolling that does not come from the paged area goes
// to the base class.
void ZQVMyClassesListViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (!pageScrollView_ || &scrollView != pageScrollView_.get()) {
    BaseTableViewController::scrollViewDidEndDecelerating(scrollView);
    return;
  }
  const double width = view()->frame().width();
  if (width <= 0 || globalArr_.empty()) return;
  // At width 375 an offset of 750 gives index 2. With three classes an offset of 1125 would give
  // 3, which the clamp brings back to 2.
  auto index = std::int64_t(scrollView.contentOffset().x / width);
  index = std::clamp<std::int64_t>(index, 0, std::int64_t(globalArr_.size()) - 1);
  // A swipe does not pass through the tab strip, so the strip is told which tab now has the focus.
  if (tabsSlideView_) tabsSlideView_->modificationFocusShow(index);
  isClickItem(index, "");
}

// A set dataErrView_ means the view is already up. The screen owns that view, so its button
// callback captures the screen weakly to avoid an ownership cycle.
void ZQVMyClassesListViewController::addNOContentVIew() {
  if (dataErrView_) return;
  std::weak_ptr<ZQVMyClassesListViewController> weak = self<ZQVMyClassesListViewController>();
  dataErrView_ = ZQVNODataErrView::classNoDataErrViewBolck([weak] {
    if (auto self = weak.lock()) self->goAddClassPage();
  });
  view()->addSubview(dataErrView_);
}

void ZQVMyClassesListViewController::clearNOContentVIew() {
  if (dataErrView_) dataErrView_->removeFromSuperview();
  dataErrView_.reset();
}

// Only a child on record stops this; having no signed-in user counts as having no child. Without
// the hook, or without a parent navigation controller, nothing is pushed.
void ZQVMyClassesListViewController::goAddClassPage() {
  auto user = ZQVUserInformation::loginUser();
  if (user && !user->genearChilds.empty()) return;
  const auto& make = contactsHooks().makeAddChild;
  auto screen = make ? make(1) : nullptr;
  if (auto nav = parentNav(); nav && screen) nav->pushViewController(screen, true);
}
