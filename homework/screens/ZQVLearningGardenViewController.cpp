/*
 * Shows the unfinished homework of one child at a time under a paged switcher of the user's
 * children. showCurrentChildren compares the record with childs_ and either refreshes the pages or
 * rebuilds them. Changing the page ends in refreshLoad, which sends a numbered request whose
 * answer homeworkAnswered accepts only if it still fits. childs_ holds ids, not objects, and
 * childItem_ indexes it, so the child is looked up again at each use. With no child, no class or
 * no homework, a prompt or a text takes the place of the list.
 */
#include "homework/screens/ZQVLearningGardenViewController.h"

#include <algorithm>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVNODataErrView.h"
#include "homework/HomeworkHooks.h"
#include "homework/screens/HomeworkDetailsOpener.h"
#include "homework/screens/ZQVHistoryHomeworkListTableViewCell.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVLGChildHeadView.h"
#include "homework/screens/ZQVRemainHomeworkTableViewCell.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace learning_garden_detail {

ui::Color backgroundGrey() { return ui::Color::rgb256(241, 241, 241); }

bool signedIn() {
  auto user = ZQVUserInformation::loginUser();
  return user && user->userId && !user->userId->empty();
}

std::string userIdOf(const std::shared_ptr<ZQVUserInfoModel>& child) {
  return child && child->userId ? *child->userId : std::string();
}

std::vector<std::string> idsOf(const std::vector<std::shared_ptr<ZQVUserInfoModel>>& children) {
  std::vector<std::string> ids;
  // A null child still adds an empty id, so the list keeps the length and order of the children,
  // and a changed order also counts as a change.
  for (const auto& child : children) ids.push_back(userIdOf(child));
  return ids;
}

// What the list below the switcher shows for `child`: the child and the classes it is in. Empty
// for no child.
std::string listedFor(const std::shared_ptr<ZQVUserInfoModel>& child) {
  if (!child) return {};
  // Child 7 in classes 12 and 15 gives "7: 12 15", and without classes "7:", so joining a class,
  // leaving one or switching the child each changes the string. showCurrentChildren and
  // homeworkAnswered rely on that comparison.
  std::string listed = userIdOf(child) + ":";
  for (const auto& one : child->classes) listed += " " + (one ? one->classId : std::string());
  return listed;
}

}  // namespace learning_garden_detail

using namespace learning_garden_detail;

// --- Loading and appearing ---

void ZQVLearningGardenViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  childItem_ = 0;
  isReLogin_ = true;
  tableviewShow();
  setAllLoad(true);
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 49});
  createHeaderView();
  // The handlers capture the screen weakly, so the closures do not keep it alive.
  std::weak_ptr<ZQVLearningGardenViewController> weak = self<ZQVLearningGardenViewController>();
  auto& center = sys::NotificationCenter::defaultCenter();
  center.addObserver(self<ZQVLearningGardenViewController>(), kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
  center.addObserver(self<ZQVLearningGardenViewController>(), kTransformHeadPortrait, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->transformHeadPortrait();
  });
  // An answer that binds, makes or lets go a child changes the record while the tab may show.
  center.addObserver(self<ZQVLearningGardenViewController>(), ZQVUserInformation::kRecordChanged,
                     [weak](const sys::Notification&) {
                       if (auto screen = weak.lock()) screen->recordChanged();
                     });
  // The prompt covers the screen from the start while nobody is signed in.
  loginView();
}

void ZQVLearningGardenViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  // Can run before reLoadViewCtrl, because the bar asks the record for the children and not
  // childs_, which may still be old.
  setTheNavTabBar();
  reLoadViewCtrl();
  if (homeworkHooks().showSettingTableViewController) homeworkHooks().showSettingTableViewController();
}

void ZQVLearningGardenViewController::setTheNavTabBar() {
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
  setNavBarRightItemWithTitle(currentChildren().empty() ? "" : "历史作业");
}

void ZQVLearningGardenViewController::leftItemAction() {
  if (homeworkHooks().addSettingTableVIewController) homeworkHooks().addSettingTableVIewController();
}

void ZQVLearningGardenViewController::rightItemAction() {
  // Null when no page is shown or the child is no longer found; the history then does not open.
  auto child = chosenChild();
  if (!child) return;
  auto history = std::make_shared<ZQVHistoryHomeworkViewController>();
  history->setStudentModel(child);
  if (auto navigation = navigationController()) navigation->pushViewController(history, true);
}

std::vector<std::shared_ptr<ZQVUserInfoModel>> ZQVLearningGardenViewController::currentChildren() const {
  std::vector<std::shared_ptr<ZQVUserInfoModel>> children;
  if (!signedIn()) return children;
  for (const auto& child : ZQVUserInformation::loginUser()->genearChilds) children.push_back(child);
  return children;
}

std::string ZQVLearningGardenViewController::shownId(int index) const {
  // The sign is tested before the cast, because a negative index would turn into a huge size_t. An
  // unread list and an index past the end both give an empty id.
  if (!childs_ || index < 0 || index >= static_cast<int>(childs_->size())) return {};
  return (*childs_)[static_cast<std::size_t>(index)];
}

std::shared_ptr<ZQVUserInfoModel> ZQVLearningGardenViewController::chosenChild() const {
  // A re-read of the record makes new child objects: the page's child is found again by its id.
  const std::string id = shownId(childItem_);
  if (id.empty()) return nullptr;
  return ZQVUserInformation::loginUserChild(id);
}

int ZQVLearningGardenViewController::shownCount() const { return childs_ ? static_cast<int>(childs_->size()) : 0; }

void ZQVLearningGardenViewController::popToSelf() {
  auto navigation = navigationController();
  if (!navigation) return;
  // The screen stands in the navigation either itself or inside the tab bar that holds it.
  for (std::shared_ptr<ui::ViewController> c = self<ZQVLearningGardenViewController>(); c; c = c->parentViewController()) {
    // With the tab bar on the stack, the first round looks for this screen and misses, and the
    // second finds its parent and pops to it. When no ancestor is on the stack, nothing moves.
    const auto& stack = navigation->viewControllers();
    if (std::find(stack.begin(), stack.end(), c) != stack.end()) {
      navigation->popToViewController(c, false);
      return;
    }
  }
}

void ZQVLearningGardenViewController::loginView() {
  ZQVPromptLoginView::loginView(self<ZQVLearningGardenViewController>(), promptLoginView_);
}

// --- Sign-in state and the switcher ---

void ZQVLearningGardenViewController::reLoadViewCtrl() {
  loginView();
  if (!signedIn()) {
    // Unset is not the same as empty: it marks that no list has been read, which makes
    // recordChanged stand back and the next sign-in rebuild the pages.
    childs_.reset();
    return;
  }
  // Screens above may belong to the earlier set of children, so they are closed only when the
  // pages were rebuilt.
  if (showCurrentChildren()) popToSelf();
}

void ZQVLearningGardenViewController::recordChanged() {
  // Until the tab has read the children once, the first build is left to reLoadViewCtrl. Unlike
  // that method this one does not pop, so a screen that caused the change stays open.
  if (!isViewLoaded() || !signedIn() || !childs_) return;
  showCurrentChildren();
}

bool ZQVLearningGardenViewController::showCurrentChildren() {
  auto children = currentChildren();
  const auto ids = idsOf(children);
  // An empty childHeadArr_ forces the rebuild, so with no children each call runs the path below
  // and returns true.
  const bool rebuild = isReLogin_ || !childs_ || *childs_ != ids || childHeadArr_.empty() ||
                       childHeadArr_.size() != children.size();
  if (!rebuild) {
    for (const auto& head : childHeadArr_) head->childNameChange();
    // The same children, but the chosen one may be in other classes now (a class joined, the
    // record read again): its list follows.
    if (listedFor(chosenChild()) != listedFor_) refreshLoad(childItem_);
    return false;
  }
  // The switcher keeps showing the child it showed while that child is still there.
  const std::string kept = isReLogin_ ? std::string() : shownId(childItem_);
  // Replaced only after kept is read, because shownId looks up the old index in the old list.
  childs_ = ids;
  isReLogin_ = false;
  if (!children.empty()) {
    // With b shown and the ids going from a, b to c, a, b, childItem_ moves from 1 to 2 and the
    // same child stays in view; a child that is gone gives page 0.
    const auto found = std::find(ids.begin(), ids.end(), kept);
    childItem_ = kept.empty() || found == ids.end() ? 0 : static_cast<int>(found - ids.begin());
    // Noted beforehand, because createChlidsScrollView ends in createChilds, which hands a waiting
    // id to goChlidPage, and that clears it.
    const bool noticeWaiting = selectChildId_.has_value();
    createChlidsScrollView();
    // A waiting notice has shown its child; otherwise the switcher shows the page of the kept child.
    if (!(noticeWaiting && !selectChildId_)) {
      scrollToPage(childItem_, false);
      goNextChild(childItem_);
    }
    if (noChildsView_) {
      noChildsView_->removeFromSuperview();
      noChildsView_.reset();
    }
    return true;
  }
  if (!noChildsView_) {
    std::weak_ptr<ZQVLearningGardenViewController> weak = self<ZQVLearningGardenViewController>();
    noChildsView_ = ZQVNODataErrView::classNoDataErrViewBolck([weak] {
      if (auto screen = weak.lock()) screen->addChilds();
    });
    view()->addSubview(noChildsView_);
  }
  for (const auto& head : childHeadArr_) head->removeFromSuperview();
  childHeadArr_.clear();
  // Nothing of an earlier child stays under the prompt, and no wait over it.
  dataSource_.clear();
  listedFor_.clear();
  supersedeRequests();
  endWait();
  // Dropped together with the footer, so a later child without classes gets a view sized for the
  // switcher at that time.
  noClassView_.reset();
  tableview()->setTableFooterView(nullptr);
  tableview()->reloadData();
  return true;
}

void ZQVLearningGardenViewController::loginComplete() {
  setNLeftView(nullptr);
  // Stays true until the next rebuild, which then starts at page 0 even if the child shown before
  // is still there.
  isReLogin_ = true;
  childItem_ = 0;
  // Whoever signed in (or nobody) sees none of the previous parent's homework.
  dataSource_.clear();
  listedFor_.clear();
  supersedeRequests();
  if (isViewLoaded()) {
    endWait();
    tableview()->reloadData();
  }
  loginView();
  const auto& isSelected = homeworkHooks().isSelectedTabRoot;
  // When another tab is in front, or no hook is set, the rebuild waits for viewWillAppear, which
  // finds isReLogin_ still true.
  if (!isSelected || !isSelected(self<ZQVLearningGardenViewController>())) return;
  setTheNavTabBar();
  setMeBarLeft();
  reLoadViewCtrl();
  // Also covers a sign-out, where reLoadViewCtrl returns before its own pop.
  popToSelf();
}

void ZQVLearningGardenViewController::transformHeadPortrait() { setNLeftView(nullptr); }

void ZQVLearningGardenViewController::createChlidsScrollView() {
  const double width = sys::Device::screenWidth();
  // The views are made once and kept; the steps after this block run on each rebuild, because the
  // number of children decides the height.
  if (!chlidsScrollView_) {
    chldView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kSwitcherHeight});
    chldBgImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, kSwitcherHeight});
    chldBgImageView_->setImage(ui::Image::named("learninggarden_student_bg"));
    chldView_->addSubview(chldBgImageView_);
    chlidsScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, width, kSwitcherHeight});
    chlidsScrollView_->setBackgroundColor(ui::Color::clear());
    chlidsScrollView_->setPagingEnabled(true);
    chlidsScrollView_->setDelegate(self<ZQVLearningGardenViewController>());
    chlidsScrollView_->setShowsHorizontalScrollIndicator(false);
    chldView_->addSubview(chlidsScrollView_);
    showMoreChildsHint();
  }
  const bool several = shownCount() >= 2;
  childHintLabel_->setHidden(!several);
  // The hint starts at 135, so 160 plus its height leaves 25 below it: a hint 24 high makes the
  // switcher 184.
  const double height = several ? 160 + childHintLabel_->frame().size.height : kSwitcherHeight;
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{chldView_, chldBgImageView_, chlidsScrollView_})
    view->setFrame({0, 0, width, height});
  // createChilds starts from the first page, which has nothing to its left; goNextChild sets both
  // arrows again for the page it goes to.
  childHintLeftImage_->setHidden(true);
  childHintRightImage_->setHidden(!several);
  for (const auto& arrow : {childHintLeftImage_, childHintRightImage_}) {
    ui::Rect frame = arrow->frame();
    frame.origin.y = (height - frame.size.height) / 2;
    arrow->setFrame(frame);
  }
  tableview()->setTableHeaderView(chldView_);
  createChilds();
}

void ZQVLearningGardenViewController::showMoreChildsHint() {
  if (childHintLabel_) return;
  const double width = sys::Device::screenWidth();
  const std::string hint = "左右滑动切换孩子";
  const ui::Font font = ui::Font::systemFont(layoutL(15, 15, 14, 14));
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(font, hint, {width - 100, 21});
  childHintLabel_ = std::make_shared<ui::Label>(ui::Rect{(width - size.width - 10) / 2, 135, size.width + 10, size.height + 6});
  childHintLabel_->setText(hint);
  childHintLabel_->setFont(font);
  childHintLabel_->setTextColor(ui::Color::white());
  childHintLabel_->setTextAlignment(ui::TextAlignment::Center);
  childHintLabel_->setBackgroundColor(ui::Color::white(1, 0.3));
  childHintLabel_->setCornerRadius((size.height + 6) / 2);
  childHintLabel_->setClipsToBounds(true);
  childHintLabel_->setHidden(true);
  chldView_->addSubview(childHintLabel_);
  auto arrow = [&](const char* picture, bool left) {
    auto image = ui::Image::named(picture);
    const ui::Size natural = image ? image->size() : ui::Size{0, 0};
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(image);
    button->setFrame({left ? 15 : width - 15 - natural.width, (kSwitcherHeight - natural.height) / 2, natural.width,
                      natural.height});
    button->addTarget(self<ZQVLearningGardenViewController>(),
                      left ? &ZQVLearningGardenViewController::onChildHintLeftCliok
                           : &ZQVLearningGardenViewController::onChildHintRightCliok,
                      ui::ControlEvent::TouchUpInside);
    button->setHidden(true);
    chldView_->addSubview(button);
    return button;
  };
  childHintLeftImage_ = arrow("learninggarden_arrow_left_hover", true);
  childHintRightImage_ = arrow("learninggarden_arrow_right_hover", false);
}

void ZQVLearningGardenViewController::createChilds() {
  // The old offset may lie past the end when fewer children remain.
  chlidsScrollView_->setContentOffset({0, 0}, false);
  for (const auto& head : childHeadArr_) head->removeFromSuperview();
  childHeadArr_.clear();
  const auto children = childs_.value_or(std::vector<std::string>{});
  const double width = sys::Device::screenWidth();
  if (!children.empty()) {
    // Three children on a screen 320 wide give a content of 960, with pages at 0, 320 and 640.
    // Page i belongs to entry i of childs_, and scrolling and switching depend on that.
    chlidsScrollView_->setContentSize({width * static_cast<double>(children.size()), kSwitcherHeight});
    for (std::size_t i = 0; i < children.size(); ++i) {
      auto head = ZQVLGChildHeadView::initWithFrame({width * static_cast<double>(i), 0, width, kSwitcherHeight},
                                                    children[i]);
      chlidsScrollView_->addSubview(head);
      childHeadArr_.push_back(head);
    }
  }
  if (selectChildId_) goChlidPage(*selectChildId_);
}

void ZQVLearningGardenViewController::scrollToPage(int index, bool animated) {
  // Only moves the pages. It neither changes childItem_ nor loads anything, so callers follow it
  // with goNextChild.
  if (!chlidsScrollView_) return;
  chlidsScrollView_->setContentOffset({sys::Device::screenWidth() * index, 0}, animated);
}

// --- Switching children ---

void ZQVLearningGardenViewController::scrollViewDidEndDeceleratingSubView(ui::ScrollView& scrollView) {
  // Scrolling of another view, such as the table, must not be read as a page change.
  if (&scrollView != chlidsScrollView_.get()) return;
  // An offset of 640 on a screen 320 wide is page 2. The clamp catches a bounce past either end,
  // and max keeps its upper bound at 0 when no child is shown, since std::clamp needs low <= high.
  const int page = std::clamp(static_cast<int>(scrollView.contentOffset().x / sys::Device::screenWidth()), 0,
                              std::max(shownCount() - 1, 0));
  // A swipe that falls back to the same page causes no new request.
  if (page != childItem_) goNextChild(page);
}

void ZQVLearningGardenViewController::onChildHintLeftCliok() {
  if (childItem_ <= 0) return;
  // Both calls count from the old page, as childItem_ moves only inside goNextChild, by way of
  // refreshLoad.
  scrollToPage(childItem_ - 1, true);
  goNextChild(childItem_ - 1);
}

void ZQVLearningGardenViewController::onChildHintRightCliok() {
  if (childItem_ + 1 >= shownCount()) return;
  scrollToPage(childItem_ + 1, true);
  goNextChild(childItem_ + 1);
}

void ZQVLearningGardenViewController::goNextChild(int index) {
  const int count = shownCount();
  index = std::clamp(index, 0, std::max(count - 1, 0));
  if (count > 0 && childHintLeftImage_) {
    // With a single child, index 0 is also count - 1, so both arrows hide.
    childHintLeftImage_->setHidden(index == 0);
    childHintRightImage_->setHidden(index == count - 1);
  }
  refreshLoad(index);
  tableview()->reloadData();
}

void ZQVLearningGardenViewController::goChlidPage(const std::string& childUserId) {
  // Kept until the pages match childs_; when they do not yet, the early return below leaves it for
  // createChilds to pick up.
  selectChildId_ = childUserId;
  const auto children = childs_.value_or(std::vector<std::string>{});
  if (childHeadArr_.size() != children.size() || children.empty()) return;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] != childUserId) continue;
    scrollToPage(static_cast<int>(i), true);
    goNextChild(static_cast<int>(i));
  }
  // Must stay last: createChilds passes the very string held in selectChildId_, so childUserId
  // would dangle after an earlier reset.
  selectChildId_.reset();
}

// --- Loading a child's homework ---

void ZQVLearningGardenViewController::refreshLoad() { refreshLoad(childItem_); }

void ZQVLearningGardenViewController::sumbitLineDownHomeWorkSuccessful() { refreshLoad(childItem_); }

void ZQVLearningGardenViewController::endWait() {
  awaited_ = 0;
  testFinishedLoadData();
  closeWaitView();
}

void ZQVLearningGardenViewController::refreshLoad(int index) {
  // Comes before the early returns, so answers to earlier requests are outdated even when nothing
  // new is sent.
  supersedeRequests();
  if (!signedIn()) {
    endWait();
    return;
  }
  childItem_ = index;
  auto child = chosenChild();
  listedFor_ = listedFor(child);
  if (!child) {
    endWait();
    return;
  }
  if (!child->classes.empty()) {
    tableview()->setTableFooterView(nullptr);
    noClassView_.reset();
    showWaitWithMessage("加载中...");
    // The number travels with the request. If refreshes_ is 5 at sending and 6 when the answer
    // comes, that answer is dropped, and the wait, now held by 6, stays up.
    const std::uint64_t sent = awaited_ = refreshes_;
    const std::string childId = userIdOf(child);
    std::weak_ptr<ZQVLearningGardenViewController> weak = self<ZQVLearningGardenViewController>();
    // listedFor_ is copied into the callback, so the answer is checked against the child and
    // classes it was asked for, even if listedFor_ has changed since.
    ZQVLearningGardenManager::LGChildUnFinishedHomeWorkListBlock(
        [weak, sent, sentFor = listedFor_](const std::optional<std::vector<HomeWorkPtr>>& list,
                                           const std::optional<sys::Error>& error) {
          if (auto screen = weak.lock()) screen->homeworkAnswered(sent, sentFor, list, error);
        },
        childId);
    return;
  }
  // A child without classes has nothing to ask for, so no request is sent and the rows of the
  // earlier child go at once.
  dataSource_.clear();
  tableview()->reloadData();
  if (!noClassView_) {
    const double switcher = chldView_ ? chldView_->frame().size.height : 0;
    std::weak_ptr<ZQVLearningGardenViewController> weak = self<ZQVLearningGardenViewController>();
    noClassView_ = ZQVNODataErrView::classNoImageDataErrViewBolck(
        [weak] {
          if (auto screen = weak.lock()) screen->addClass();
        },
        {0, 0, chldView_ ? chldView_->frame().size.width : sys::Device::screenWidth(),
         view()->frame().size.height - switcher});
    noClassView_->setBackgroundColor(backgroundGrey());
    tableview()->setTableFooterView(noClassView_);
  }
  if (!tableview()->tableFooterView()) tableview()->setTableFooterView(noClassView_);
  // The no-class view's 加入班级 stays in reach: no wait of an earlier child covers it.
  endWait();
}

void ZQVLearningGardenViewController::homeworkAnswered(std::uint64_t sent, const std::string& sentFor,
                                                       const std::optional<std::vector<HomeWorkPtr>>& list,
                                                       const std::optional<sys::Error>& error) {
  // An answer sent before a later refresh, for a child who is no longer chosen (or for a previous
  // parent), or for a child whose classes changed meanwhile is dropped: its rows would open and hand
  // in one child's homework under another, or fill the list above a child's no-class view. It still
  // ends the wait unless a later request is pending.
  if (sent != refreshes_ || sentFor != listedFor(chosenChild())) {
    // With awaited_ at 0 nothing is pending, and an equal number means this very request;
    // otherwise a newer one still owns the wait.
    if (awaited_ == 0 || awaited_ == sent) endWait();
    return;
  }
  endWait();
  // After an error the old rows stay, and the return below keeps the no-homework text away, since
  // an empty list proves nothing then.
  if (error) {
    showErr(&*error, "网络异常稍后重试");
  } else {
    // Starts from an empty list, so the answer replaces the rows instead of adding to them. The
    // result can mix day strings with homework, which the row methods tell apart.
    dataSource_ = ZQVLearningGardenManager::homeWorkInsertOutTime({}, list.value_or(std::vector<HomeWorkPtr>{}));
  }
  tableview()->reloadData();
  if (error) return;
  if (!dataSource_.empty()) {
    if (noHomeWorkView_ && tableview()->tableFooterView() == noHomeWorkView_) tableview()->setTableFooterView(nullptr);
    return;
  }
  showNoHomeWorkView();
}

void ZQVLearningGardenViewController::showNoHomeWorkView() {
  if (!noHomeWorkView_) {
    const double switcher = chldView_ ? chldView_->frame().size.height : 0;
    const double width = chldView_ ? chldView_->frame().size.width : sys::Device::screenWidth();
    const double height = view()->frame().size.height - switcher;
    noHomeWorkView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    noHomeWorkView_->setBackgroundColor(backgroundGrey());
    auto line = [&](const std::string& text, double y) {
      auto label = std::make_shared<ui::Label>(ui::Rect{0, y, width, 18});
      label->setText(text);
      label->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
      label->setTextColor(ui::Color::rgb256(72, 72, 72));
      label->setBackgroundColor(backgroundGrey());
      label->setTextAlignment(ui::TextAlignment::Center);
      noHomeWorkView_->addSubview(label);
    };
    line("老师暂时没有给你的孩子布置作业", height / 2 - 5 - 18);
    line("已完成的作业可以在\"历史作业\"中查看", height / 2 + 5);
  }
  tableview()->setTableFooterView(noHomeWorkView_);
}

// --- Rows ---

int ZQVLearningGardenViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> ZQVLearningGardenViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
  // A negative row becomes a huge number here and fails the size check below.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < dataSource_.size() && std::holds_alternative<HomeWorkPtr>(dataSource_[row]))
    return ZQVRemainHomeworkTableViewCell::CellH();
  return ZQVHistoryHomeworkListTableViewCell::timeCellH();
}

ui::TableViewCellPtr ZQVLearningGardenViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < dataSource_.size())
    if (const auto* homework = std::get_if<HomeWorkPtr>(&dataSource_[row]); homework && *homework) {
      auto cell = std::dynamic_pointer_cast<ZQVRemainHomeworkTableViewCell>(
          tableView.dequeueReusableCellWithIdentifier(kHomeworkCell));
      if (!cell) cell = std::make_shared<ZQVRemainHomeworkTableViewCell>(ui::TableViewCellStyle::Default, kHomeworkCell);
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      cell->showCell(**homework);
      return cell;
    }
  // Day rows get a new cell each time, because their view is added to the content and would pile
  // up in a reused one. A null homework or a row out of range gives an empty clear cell.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clear());
  if (row < dataSource_.size())
    if (const auto* day = std::get_if<std::string>(&dataSource_[row]))
      cell->contentView()->addSubview(ZQVHistoryHomeworkListTableViewCell::showTimeCellView(*day));
  return cell;
}

void ZQVLearningGardenViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= dataSource_.size()) return;
  const auto* homework = std::get_if<HomeWorkPtr>(&dataSource_[row]);
  auto child = chosenChild();
  // Day rows and null entries do not open. The child is looked up at the tap, so the details get
  // the record's current object.
  if (!homework || !*homework || !child) return;
  auto self = this->self<ZQVLearningGardenViewController>();
  HomeworkDetailsOpener{self, self}.open(navigationController(), *homework, 0, child);
}

// --- No child, no class ---

void ZQVLearningGardenViewController::addChilds() {
  const auto& make = homeworkHooks().addChildViewController;
  auto navigation = navigationController();
  if (!make || !navigation) return;
  if (auto screen = make()) navigation->pushViewController(screen, true);
}

void ZQVLearningGardenViewController::addClass() {
  // The new screen gets the child of the page in view; without one there is nobody to join a
  // class, and nothing opens.
  auto child = chosenChild();
  const auto& make = homeworkHooks().addClassViewController;
  auto navigation = navigationController();
  if (!child || !make || !navigation) return;
  if (auto screen = make(child)) navigation->pushViewController(screen, true);
}
