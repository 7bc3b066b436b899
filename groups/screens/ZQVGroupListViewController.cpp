/*
 * Lists the user's chat groups and opens the chat of the one tapped. The rows are a copy of what
 * ZQVChatManager holds: group change notices, chat client callbacks and each appearance all lead
 * to reloadDataSource, which takes a fresh copy and switches the empty-list picture on or off.
 * refreshLoad asks the service for the groups, and fetchedWhileEmpty_ keeps an empty answer from
 * starting it over and over. Other screens return here through the static pop methods, which
 * search the navigation stack.
 */
#include "groups/screens/ZQVGroupListViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/screens/ChatOpener.h"
#include "groups/screens/ZQVAddGroupViewController.h"
#include "groups/screens/ZQVChatGroupListCell.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "kits/ChatClient.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

// Registrations are undone by raw pointer, since no shared pointer to the object can be obtained
// during its destruction. The chat client may be absent.
ZQVGroupListViewController::~ZQVGroupListViewController() {
  if (auto client = kits::ChatClient::sharedInstance()) client->removeDelegate(this);
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

// The hook is optional; when it is not set, the event is dropped.
void ZQVGroupListViewController::event(const std::string& name) {
  if (const auto& record = foundationHooks().analyticsEvent) record(name);
}

void ZQVGroupListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  dataSource_.clear();
  std::weak_ptr<ZQVGroupListViewController> weak = self<ZQVGroupListViewController>();
  // The block holds the screen weakly because the notification centre keeps it for as long as the
  // observer is registered; a strong hold would keep the screen from ever reaching its destructor,
  // which is where it is removed.
  sys::NotificationCenter::defaultCenter().addObserver(
      self<ZQVGroupListViewController>(), "ChangedWithGroupUpdate", [weak](const sys::Notification&) {
        // The group table may be written on a worker queue: the rows are rebuilt on the main queue.
        sys::mainQueue().async([weak] {
          if (auto me = weak.lock()) me->reloadDataSource();
        });
      });
  if (auto client = kits::ChatClient::sharedInstance()) {
    // Removing before adding keeps the screen from being registered twice.
    client->removeDelegate(this);
    client->addDelegate(std::static_pointer_cast<kits::ChatDelegate>(self<ZQVGroupListViewController>()));
  }
  auto manager = ZQVChatManager::sharedInstance();
  manager->removeDelegate();
  manager->addDelegate(std::static_pointer_cast<ZQVChatManagerDelegate>(self<ZQVGroupListViewController>()));

  // Has to come before the styling below, which uses tableview() without a null check.
  tableviewShow();
  createHeaderView();
  auto table = tableview();
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setSeparatorColor(ui::Color::clear());
  table->setBackgroundColor(ui::Color::clear());
  table->setTableFooterView(std::make_shared<ui::View>());
}

void ZQVGroupListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  setNavBarWithTitle("我的群组");
  setNavBarBackItem();
  setNavBarRightItemWithImg(ui::Image::named("setting_add_classimage_icon"));
  // Each appearance allows one more automatic fetch. The reset must precede reloadDataSource,
  // which reads the flag.
  fetchedWhileEmpty_ = false;
  reloadDataSource();
}

// Back leaves for the root and takes nothing off this screen: the home-school screen keeps it and
// shows it again, table, pull header and all.
void ZQVGroupListViewController::leftBackNavBar() {
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

int ZQVGroupListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

ui::TableViewCellPtr ZQVGroupListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
  // A reused cell of another type turns into null in the cast and is replaced by a new one.
  auto cell = std::dynamic_pointer_cast<ZQVChatGroupListCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVChatGroupListCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZQVChatGroupListCell>();
  cell->showCellWithDataSource(dataSource_, indexPath);
  return cell;
}

std::optional<double> ZQVGroupListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return ZQVChatGroupListCell::cellHeight();
}

void ZQVGroupListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  event("GroupChat");
  // A row gone after a reload opens nothing.
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size())) return;
  const auto group = dataSource_[indexPath.row];
  // A class chat needs all three: a chat group id, group type 1 and a class id. Any other group
  // opens with just its id and title, without a sender name or class.
  const bool classGroup = ZQVObjectUtil::isValidString(group->imGroupId) && sys::intValue(group->groupType) == 1 &&
                          ZQVObjectUtil::isValidString(group->classId);
  ChatToOpen chat;
  chat.kind = ChatToOpen::Kind::Group;
  chat.chatter = group->imGroupId;
  chat.chatTitle = group->groupName;
  if (classGroup) {
    auto user = ZQVUserInformation::loginUser();
    chat.fromName = ZQVUserInfoModel::getFromConversationNameWithBaseUser(user.get(), nullptr, group->classId);
    chat.classId = group->classId;
  }
  pushChatToOpen(chat, navigationController());
}

void ZQVGroupListViewController::refreshLoad() {
  std::weak_ptr<ZQVGroupListViewController> weak = self<ZQVGroupListViewController>();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList(
      [weak](const std::optional<ZQVChatAsyncBlockRequest::Groups>& groups, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        // Rows are replaced only by a list that came without an error, so a failed fetch leaves
        // the old ones on screen.
        if (groups && !error) me->dataSource_ = *groups;
        if (me->tableview()) me->tableview()->reloadData();
      });
  setAllLoad(true);
  // The finishing step runs on a timer, 0.2 seconds after the request is sent, and does not wait
  // for the reply; the rows may arrive later.
  sys::mainQueue().after(0.2, [weak] {
    if (auto me = weak.lock()) me->testFinishedLoadData();
  });
}

// The list and the error passed in are ignored; the rows are read again from the manager, as for
// every other change.
void ZQVGroupListViewController::didUpdateGroupList(const std::vector<kits::ChatGroup>&, const std::optional<sys::Error>&) {
  reloadDataSource();
}

void ZQVGroupListViewController::groupDidUpdateInfo(const kits::ChatGroup&, const std::optional<sys::Error>& error) {
  // A failed update changes nothing here, so the rows are left alone.
  if (!error) reloadDataSource();
}

void ZQVGroupListViewController::addNoContentTitle() {
  addNoContentView("");
  // Every reload that finds no groups comes through here, and this check keeps the pictures from
  // piling up.
  if (noContentTitleImageView_) return;
  auto picture = ui::Image::named("group_text_err_image");
  auto errImage = ui::Image::named("data_err_image1");
  // A missing image counts as size zero, so the placing below still works.
  const ui::Size size = picture ? picture->size() : ui::Size{0, 0};
  const double h = errImage ? errImage->size().height : 0;
  // Centred, then moved 10 points right. For the height, an error image 100 high on a screen 568
  // high gives 100 + (568 - 64 - 120) / 2, which is 292.
  const double x = (sys::Device::screenWidth() - size.width) / 2 + 10;
  const double y = h + (sys::Device::screenHeight() - 64 - (h + 20)) / 2;
  noContentTitleImageView_ = std::make_shared<ui::ImageView>(ui::Rect(x, y, size.width, size.height));
  noContentTitleImageView_->setBackgroundColor(ui::Color::clear());
  noContentTitleImageView_->setImage(picture);
  view()->addSubview(noContentTitleImageView_);
}

void ZQVGroupListViewController::clearPromptViewTitle() {
  clearPromptView();
  if (noContentTitleImageView_) noContentTitleImageView_->removeFromSuperview();
  // The pointer must be cleared along with the view: addNoContentTitle takes a non-null one to
  // mean that the picture is already up.
  noContentTitleImageView_.reset();
}

void ZQVGroupListViewController::reloadDataSource() {
  dataSource_ = ZQVChatManager::sharedInstance()->groupInfo();
  if (dataSource_.empty()) {
    // A finished empty fetch reports an empty list again: fetch once per appearance, not in a loop.
    if (!fetchedWhileEmpty_) {
      // Raised before refreshLoad is called, so any reload that the fetch brings about already
      // finds it set.
      fetchedWhileEmpty_ = true;
      refreshLoad();
    }
    // Shown at once, even while the fetch just started is still running; a later reload that finds
    // groups takes it away.
    addNoContentTitle();
  } else {
    clearPromptViewTitle();
  }
  // Runs for an empty list as well, so the table never keeps rows that dataSource_ no longer has.
  if (tableview()) tableview()->reloadData();
}

// Takes the same hop to the main queue as the notice handler, so the table is not touched on the
// caller's thread.
void ZQVGroupListViewController::groupUpdated() {
  std::weak_ptr<ZQVGroupListViewController> weak = self<ZQVGroupListViewController>();
  sys::mainQueue().async([weak] {
    if (auto me = weak.lock()) me->reloadDataSource();
  });
}

void ZQVGroupListViewController::rightItemAction() {
  event("GroupOperations");
  groupMenu_ = std::make_shared<ui::ActionSheet>(
      "", std::static_pointer_cast<ui::ActionSheetDelegate>(self<ZQVGroupListViewController>()), "取消", std::nullopt,
      std::vector<std::string>{"加入群组", "创建群组"});
  groupMenu_->showInView(view());
}

void ZQVGroupListViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  std::weak_ptr<ZQVGroupListViewController> weak = self<ZQVGroupListViewController>();
  // The index follows the order of the titles given to the sheet: 0 joins a group, 1 creates one,
  // and anything else is recorded as a cancel. Reordering the titles means changing these branches
  // too.
  if (buttonIndex == 0) {
    event("JoinGroups");
    // The page is pushed a quarter of a second after the tap and not inside the sheet's callback;
    // if the screen is gone by then, nothing is pushed.
    sys::mainQueue().after(0.25, [weak] {
      if (auto me = weak.lock()) me->goAddClassPage();
    });
  } else if (buttonIndex == 1) {
    event("CGroup");
    sys::mainQueue().after(0.25, [weak] {
      if (auto me = weak.lock()) me->goCreateGroup();
    });
  } else {
    event("Cancel");
  }
}

void ZQVGroupListViewController::goAddClassPage() {
  if (auto navigation = navigationController())
    navigation->pushViewController(std::make_shared<ZQVAddGroupViewController>(), true);
}

void ZQVGroupListViewController::goCreateGroup() {
  if (auto navigation = navigationController())
    navigation->pushViewController(std::make_shared<ZQVCreationGroupViewController>(), true);
}

void ZQVGroupListViewController::popToGroupList(const std::shared_ptr<ui::NavigationController>& navigation) {
  // A null controller does nothing. The root is the fallback only when the search finds no group
  // list on the stack.
  if (navigation && !popToGroupListBelow(navigation)) navigation->popToRootViewControllerAnimated(true);
}

// The result tells the caller whether a list was found, so that it can choose another way back
// when there is none.
bool ZQVGroupListViewController::popToGroupListBelow(const std::shared_ptr<ui::NavigationController>& navigation) {
  if (!navigation) return false;
  // The first match in stack order wins, so with several group lists the screen returns to the
  // earliest. The loop ends right after the pop, which changes the stack.
  for (const auto& screen : navigation->viewControllers()) {
    if (std::dynamic_pointer_cast<ZQVGroupListViewController>(screen)) {
      navigation->popToViewController(screen, true);
      return true;
    }
  }
  return false;
}
