/*
 * Runs the tab's root screen from a fixed product table: loadDataSource() turns the table into
 * card models, the table callbacks draw them, and a tap comes back as a row index or, from the
 * round button, as a product type. Both routes go through chooseChild(), which settles on one
 * child, at once or later from the overlay, before a product or scanner opens. Sign-in changes
 * arrive in loginComplete(), which drops the chooser, marks the list for reloading through
 * isReLogin_ and refreshes it if the tab is selected. Delayed callbacks hold the screen weakly and
 * do nothing once it is gone.
 */
#include "english/ZQVAutoLearningViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "english/EnglishHooks.h"
#include "english/VerboStyle.h"
#include "english/ZQVVerboToBoxViewController.h"
#include "settings/ZQVSettingTableViewController.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "studyfeed/products/ZQVProbeworksViewController.h"
#include "studyfeed/products/ZQVSkybridgeClassViewController.h"
#include "studyfeed/products/ZQVStoryGalaViewController.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace auto_learning_detail {

// The type is a number here but travels through the model as text: 5013 becomes "5013" in
// loadDataSource() and is parsed back when the card is opened.
struct Product {
  int type;
  const char* isRecommend;
  const char* name;
  const char* tip1;
  const char* buttonText;
};
// The order is the row order on screen, and 5013 has to stay first because clickAutoLearningType()
// opens it as row 0. A new type also needs a case in pushItemViewControllerStudent() and an entry
// in kScans, or its card or button does nothing.
const Product kProducts[] = {
    {5013, "1", "我是词骁", "专业口语评测工具，帮助您的孩子纠正英语发音", "开始\n学习"},
    {5012, "0", "探微坊", "创造虚拟实验环境，培养孩子的观察探索能力", "扫码\n学习"},
    {5009, "0", "数溪", "具有挑战性的数学计算练习，数感培养的好帮手", "扫码\n学习"},
    {5040, "0", "星桥讲堂", "学习内容同步教材，培养孩子的自主学习能力", "扫码\n学习"},
    {5080, "0", "绘话Gala", "给孩子提供真实的英语对话环境", "扫码\n学习"},
};

// The web products' scanner page and homework type by product type.
struct Scan {
  int type;
  int pageType;
  const char* homeworkType;
};
// The homework types match the module types set in pushItemViewControllerStudent(): 5012 has "4"
// in both places, 5009 "3", 5040 "1" and 5080 "5". Keep the two in step.
const Scan kScans[] = {{5012, 93, "4"}, {5009, 92, "3"}, {5040, 90, "1"}, {5080, 94, "5"}};

// A user object with an empty user id counts as signed out, just like no user at all.
bool signedIn() {
  auto user = ZQVUserInformation::loginUser();
  return user && !str(user->userId).empty();
}

}  // namespace auto_learning_detail

using auto_learning_detail::signedIn;

ZQVAutoLearningViewController::~ZQVAutoLearningViewController() {
  // The chooser sits on the key window: it goes with the tab.
  if (changeChildView_) changeChildView_->removeFromSuperview();
}

void ZQVAutoLearningViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // The flag stays set after the load below, so the first refreshLoad() still builds the list and
  // reloads the table once more.
  isReLogin_ = true;
  loadDataSource();
  tableviewShow();
  // On a screen 667 high the table gets 667 - 64 - 49 = 554.
  tableview()->setFrame({0, 0, verbo::screenWidth(), verbo::screenHeight() - 64 - 49});
  std::weak_ptr<ZQVAutoLearningViewController> weak = self<ZQVAutoLearningViewController>();
  auto& center = sys::NotificationCenter::defaultCenter();
  center.addObserver(self<ZQVAutoLearningViewController>(), kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
  center.addObserver(self<ZQVAutoLearningViewController>(), kTransformHeadPortrait, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->transformHeadPortrait();
  });
  // The prompt covers the tab from the start while nobody is signed in, not only once it appears.
  loginView();
  showTableForUser();
}

void ZQVAutoLearningViewController::loadDataSource() {
  // Clearing first lets refreshLoad() call this repeatedly without doubling the cards.
  dataSource_.clear();
  for (const auto& product : auto_learning_detail::kProducts) {
    sys::Json record = sys::Json::object();
    record["type"] = std::to_string(product.type);
    record["isRecommend"] = product.isRecommend;
    record["image"] = "auto_learning_lexigo";
    record["name"] = product.name;
    record["tip1"] = product.tip1;
    record["tip2"] = "";
    record["buttonText"] = product.buttonText;
    dataSource_.push_back(ZQVAutoLearningModel::initWithDictionary(record));
  }
  setAllLoad(true);
  std::weak_ptr<ZQVAutoLearningViewController> weak = self<ZQVAutoLearningViewController>();
  // The rows are already in dataSource_ when this returns; only testFinishedLoadData() waits a
  // second. Each load schedules its own run.
  sys::mainQueue().after(1.0, [weak] {
    if (auto screen = weak.lock()) screen->testFinishedLoadData();
  });
}

void ZQVAutoLearningViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setMeBarLeft();
  setNavBarWithTitle(kTitle);
  setNavBarRightItemWithTitle("");
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  ZQVSettingTableViewController::showSettingTableViewController();
  loginView();
}

void ZQVAutoLearningViewController::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }

void ZQVAutoLearningViewController::loginView() { ZQVPromptLoginView::loginView(self<ZQVAutoLearningViewController>(), promptLoginView_); }

void ZQVAutoLearningViewController::showTableForUser() {
  // Only visibility changes here: the rows stay in dataSource_ while nobody is signed in, so
  // showing the table needs no new load.
  if (tableview()) tableview()->setHidden(!signedIn());
}

void ZQVAutoLearningViewController::loginComplete() {
  // A chooser still offering the previous parent's children must not open one of them.
  removeChooser();
  setNLeftView(nullptr);
  // Must be set before refreshLoad() below, which rebuilds the list only while it is true. If the
  // tab is not selected, the flag waits for the next refreshLoad().
  isReLogin_ = true;
  // Whoever signs in next finds the products from the top, not where the previous parent left them.
  if (auto table = tableview()) table->setContentOffset(table->minimumContentOffset());
  // The hook may be unset; the tab then counts as not selected and the navigation stack is left
  // alone.
  const auto& isSelected = englishHooks().isSelectedTabRoot;
  if (isSelected && isSelected(self<ZQVAutoLearningViewController>())) {
    refreshLoad();
    setMeBarLeft();
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(false);
  }
  loginView();
  showTableForUser();
}

// Clears only the left view; setMeBarLeft() is called again at the next viewWillAppear().
void ZQVAutoLearningViewController::transformHeadPortrait() { setNLeftView(nullptr); }

// Updates the prompt on each call but reloads the list once per raised flag, so a second call in a
// row leaves the rows alone.
void ZQVAutoLearningViewController::refreshLoad() {
  loginView();
  if (isReLogin_) {
    loadDataSource();
    if (tableview()) tableview()->reloadData();
    isReLogin_ = false;
  }
}

int ZQVAutoLearningViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

std::optional<double> ZQVAutoLearningViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
  // The row is not checked here: it relies on the row count coming from the same dataSource_, so a
  // change to that list must be followed by reloadData().
  return ZQVAutoLearningTableViewCell::cellHeightWithModel(dataSource_[std::size_t(indexPath.row)]);
}

ui::TableViewCellPtr ZQVAutoLearningViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVAutoLearningTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVAutoLearningTableViewCell::kIdentifier));
  if (!cell)
    cell = std::make_shared<ZQVAutoLearningTableViewCell>(ui::TableViewCellStyle::Default,
                                                          ZQVAutoLearningTableViewCell::kIdentifier);
  cell->showDataWithModel(dataSource_[std::size_t(indexPath.row)]);
  // Set on reused cells as well as new ones. The cell holds the delegate weakly, so it does not
  // keep the screen alive.
  cell->delegate = std::static_pointer_cast<ZQVAutoLearningDelegate>(self<ZQVAutoLearningViewController>());
  return cell;
}

void ZQVAutoLearningViewController::removeChooser() {
  if (!changeChildView_) return;
  changeChildView_->removeFromSuperview();
  changeChildView_.reset();
}

// `then` runs before this returns when there is one child, later when a row of the overlay is
// picked, and not at all when there is no child or the overlay is closed. Null entries are dropped
// before counting, so one child plus one null opens directly.
void ZQVAutoLearningViewController::chooseChild(std::function<void(const std::shared_ptr<ZQVUserInfoModel>&)> then) {
  auto user = ZQVUserInformation::loginUser();
  std::vector<std::shared_ptr<ZQVUserInfoModel>> children;
  if (user)
    for (const auto& child : user->genearChilds)
      if (child) children.push_back(child);
  if (children.empty()) {
    if (auto navigation = navigationController())
      navigation->pushViewController(std::make_shared<ZQVMyChildViewController>(), true);
    return;
  }
  if (children.size() == 1) {
    then(children.front());
    return;
  }
  // An overlay still open is taken down first, since changeChildView_ can hold only one and
  // overwriting it would lose the way to remove the old one.
  removeChooser();
  std::weak_ptr<ZQVAutoLearningViewController> weak = self<ZQVAutoLearningViewController>();
  changeChildView_ = std::make_shared<ZQVAutoLearningChooseChildView>();
  changeChildView_->showWithChildList(children, [weak, then](const std::shared_ptr<ZQVUserInfoModel>& child) {
    auto screen = weak.lock();
    if (!screen) return;
    // Let go before `then` runs, so the screen no longer counts a chooser as open while the next
    // page is pushed.
    screen->changeChildView_.reset();
    then(child);
  });
  changeChildView_->removeBlock = [weak] {
    if (auto screen = weak.lock()) screen->removeChooser();
  };
}

void ZQVAutoLearningViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // Copied out because the callback may run from the overlay, long after this call and its index
  // path have ended.
  const long row = indexPath.row;
  std::weak_ptr<ZQVAutoLearningViewController> weak = self<ZQVAutoLearningViewController>();
  chooseChild([weak, row](const std::shared_ptr<ZQVUserInfoModel>& child) {
    if (auto screen = weak.lock()) screen->pushItemViewControllerStudent(child, row);
  });
}

void ZQVAutoLearningViewController::pushItemViewControllerStudent(const std::shared_ptr<ZQVUserInfoModel>& student,
                                                                  long itemIndex) {
  auto navigation = navigationController();
  // The index is checked now, not when the card was tapped, because the list may have been rebuilt
  // while the overlay was up.
  if (!navigation || itemIndex < 0 || std::size_t(itemIndex) >= dataSource_.size()) return;
  const auto& record = dataSource_[std::size_t(itemIndex)];
  // An unset type becomes 0, which matches no case, so nothing is pushed.
  const long type = record.type ? sys::intValue(*record.type) : 0;
  std::shared_ptr<ZQVStudyBannerViewController> banner;
  switch (type) {
    case 5013: {
      auto box = std::make_shared<ZQVVerboToBoxViewController>();
      box->student = student;
      navigation->pushViewController(box, true);
      return;
    }
    case 5012: banner = std::make_shared<ZQVProbeworksViewController>(); banner->setModuleType("4"); break;
    case 5009: banner = std::make_shared<ZQVNumbrookViewController>(); banner->setModuleType("3"); break;
    case 5040: banner = std::make_shared<ZQVSkybridgeClassViewController>(); banner->setModuleType("1"); break;
    case 5080: banner = std::make_shared<ZQVStoryGalaViewController>(); banner->setModuleType("5"); break;
    default: return;
  }
  // Reached by the four web products only; 5013 has already returned with the whole child object,
  // while these get just the id, empty for a null child.
  banner->setStudentUserId(student ? str(student->userId) : "");
  navigation->pushViewController(banner, true);
}

void ZQVAutoLearningViewController::clickAutoLearningType(long type) {
  std::weak_ptr<ZQVAutoLearningViewController> weak = self<ZQVAutoLearningViewController>();
  if (type == 5013) {
    chooseChild([weak](const std::shared_ptr<ZQVUserInfoModel>& child) {
      if (auto screen = weak.lock()) screen->pushItemViewControllerStudent(child, 0);
    });
    return;
  }
  for (const auto& scan : auto_learning_detail::kScans) {
    if (scan.type != type) continue;
    // The matching entry is copied into the callback along with the weak screen, as the scanner
    // may open only after a child is picked.
    chooseChild([weak, scan](const std::shared_ptr<ZQVUserInfoModel>& child) {
      auto screen = weak.lock();
      if (!screen) return;
      ZQVScanQrcodeViewController::scanQrcodeViewControllerPageType(
          scan.pageType, child ? child->userId : std::nullopt, std::string(scan.homeworkType), std::nullopt,
          std::nullopt, std::nullopt, screen->navigationController());
    });
    return;
  }
}
