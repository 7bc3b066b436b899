/*
 * Lists the stored friend requests and lets the user agree from a row, open a waiting one or empty
 * the list. Rows come from dataSource_, which reloadDataSource fills by loading on a serial queue
 * and handing the result to the main queue; it runs when the screen is about to appear and when
 * the database reports through insertEnd. The screen registers as the database's delegate in
 * viewDidAppear and gives that up in viewWillDisappear.
 */
#include "groups/screens/ZQVAddFriendViewController.h"

#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVAddFriendDetailViewController.h"
#include "sys/DispatchQueue.h"
#include "ui/NavigationController.h"

void ZQVAddFriendViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  tableviewShow();
  tableview()->setTableFooterView(std::make_shared<ui::View>());
  // Each row draws its own line in lineView_, so table separators would come on top of it.
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void ZQVAddFriendViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("新朋友");
  setNavBarBackItem();
  setNavBarRightItemWithImg(ui::Image::named("top_menu_button_image"));
  reloadDataSource();
}

void ZQVAddFriendViewController::viewDidAppear(bool animated) {
  BaseTableViewController::viewDidAppear(animated);
  ZQVChatAddFriendDB::instance().addDelegate(
      std::static_pointer_cast<ZQVChatAddFriendDBDelegate>(self<ZQVAddFriendViewController>()));
}

void ZQVAddFriendViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  closeWaitView();
  ZQVChatAddFriendDB::maskAsRead(true);
  // Undoes addDelegate from viewDidAppear; changes made while another screen is in front are
  // picked up by the reload in viewWillAppear.
  ZQVChatAddFriendDB::instance().removeDelegate();
}

void ZQVAddFriendViewController::reloadDataSource() {
  dataSource_.clear();
  // Numbers this load so that only the newest fills the list: if load 2 starts before load 1 is
  // back, load 1 finds reload_ at 2 and drops its result.
  const int reload = ++reload_;
  std::weak_ptr<ZQVAddFriendViewController> weak = self<ZQVAddFriendViewController>();
  // The database is read on this queue, while the rows and the table are set in the main queue
  // block inside. Both blocks hold the screen weakly, so a pending load does not keep it alive.
  sys::DispatchQueue::serial("ChatGetAddFriends")->async([weak, reload] {
    auto persons = ZQVChatAddFriendDB::loadAllPersons();
    sys::mainQueue().async([weak, reload, persons = std::move(persons)] {
      auto me = weak.lock();
      if (!me || reload != me->reload_) return;
      me->dataSource_ = persons;
      if (me->tableview()) me->tableview()->reloadData();
      // An empty result puts up the prompt, so a later load that brings rows has to take it away
      // again.
      if (me->dataSource_.empty()) me->addNoContentView("暂时没有新朋友");
      else me->clearPromptView();
    });
  });
}

void ZQVAddFriendViewController::insertEnd() {
  std::weak_ptr<ZQVAddFriendViewController> weak = self<ZQVAddFriendViewController>();
  // Passed on to the main queue, where reload_ and the rows are handled, whatever queue the report
  // comes on.
  sys::mainQueue().async([weak] {
    if (auto me = weak.lock()) me->reloadDataSource();
  });
}

void ZQVAddFriendViewController::addFriendWithPerson(const std::shared_ptr<ZQVChatPersonModel>& person) {
  // 4 is a request waiting for an answer; a null person or one in another state is ignored.
  if (!person || ZQVChatManager::applyTypeWithPerson(*person) != 4) return;
  // insert gives false when the id is already in the set, so a repeated call during the answer
  // below stops here, while other persons are not held up.
  if (!answering_.insert(person->userId).second) return;
  ZQVChatPersonModel answer = *person;
  const auto error = ZQVChatManager::sharedInstance()->applyFriendWithPerson(answer, "", true);
  // Taken out before the error is looked at, so a failed answer can be tried again.
  answering_.erase(person->userId);
  if (error) {
    showHint("网络异常稍后重试");
    return;
  }
  showHint("已处理");
}

void ZQVAddFriendViewController::rightItemAction() {
  clearSheet_ = std::make_shared<ui::ActionSheet>(
      "", std::static_pointer_cast<ui::ActionSheetDelegate>(self<ZQVAddFriendViewController>()), "取消", "清空消息",
      std::vector<std::string>{});
  clearSheet_->showInView(view());
}

void ZQVAddFriendViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  // Only index 0 empties the stored requests; any other button leaves them as they are.
  if (buttonIndex == 0) ZQVChatAddFriendDB::deleteAllPersons();
}

int ZQVAddFriendViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

ui::TableViewCellPtr ZQVAddFriendViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                const ui::IndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<ZQVAddFriendCell>(tableView.dequeueReusableCellWithIdentifier(ZQVAddFriendCell::kIdentifier));
  // The cast gives null when no cell is free for reuse or it is of another type; a new row is made
  // then.
  if (!cell) cell = std::make_shared<ZQVAddFriendCell>();
  cell->setDelegate(std::static_pointer_cast<ZQVAddFriendCellDelegate>(self<ZQVAddFriendViewController>()));
  cell->showCellWithDataSource(dataSource_, indexPath);
  return cell;
}

std::optional<double> ZQVAddFriendViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return ZQVAddFriendCell::heightForRowAtIndexPath();
}

void ZQVAddFriendViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size())) return;
  const auto& person = dataSource_[indexPath.row];
  if (ZQVChatManager::applyTypeWithPerson(*person) != 4) return;
  auto detail = std::make_shared<ZQVAddFriendDetailViewController>();
  detail->setPerson(person);
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}
