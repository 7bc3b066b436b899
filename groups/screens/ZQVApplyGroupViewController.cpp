/*
 * Shows the stored group applications and keeps the list in step with ZQVChatAddGroupDB while it
 * is on screen. Each load reads the records on a background queue and hands them to the main
 * queue, where a counter lets only the newest load through. The screen is the database's delegate
 * from viewDidAppear to viewWillDisappear, and viewWillAppear loads afresh, which picks up changes
 * made while it was away. Agreeing from a row goes through the shared ZQVChatManager; tapping a
 * row of the right type opens the detail screen.
 */
#include "groups/screens/ZQVApplyGroupViewController.h"

#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/GroupRights.h"
#include "groups/screens/ZQVApplyGroupDetailViewController.h"
#include "sys/DispatchQueue.h"
#include "ui/NavigationController.h"

ZQVApplyGroupViewController::ZQVApplyGroupViewController() {
  timestamp = ZQVChatAddGroupDB::latestMessageTime();
}

void ZQVApplyGroupViewController::reloadDataSourceInParentViewController() {
  // With no stored record the text stays as it was, at first the default from the declaration. The
  // timestamp is not renewed here.
  if (auto latest = ZQVChatAddGroupDB::latestMessage()) showDetailMsg = latest->allMsg;
}

void ZQVApplyGroupViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  tableviewShow();
  tableview()->setTableFooterView(std::make_shared<ui::View>());
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void ZQVApplyGroupViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("自定义群申请");
  setNavBarBackItem();
  setNavBarRightItemWithImg(ui::Image::named("top_menu_button_image"));
  reloadDataSource();
}

void ZQVApplyGroupViewController::viewDidAppear(bool animated) {
  BaseTableViewController::viewDidAppear(animated);
  ZQVChatAddGroupDB::instance().addDelegate(
      std::static_pointer_cast<ZQVChatAddGroupDBDelegate>(self<ZQVApplyGroupViewController>()));
}

void ZQVApplyGroupViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  closeWaitView();
  ZQVChatAddGroupDB::maskAsRead(true);
  ZQVChatAddGroupDB::instance().removeDelegate();
}

void ZQVApplyGroupViewController::reloadDataSource() {
  // The records are dropped at once, but the table is not reloaded until the new ones arrive. In
  // between it can still show rows that dataSource_ no longer has, so code that indexes by row has
  // to check the range.
  dataSource_.clear();
  // Two calls in a row take numbers 1 and 2; when the first load reaches the main queue it finds
  // reload_ at 2 and is dropped.
  const int reload = ++reload_;
  std::weak_ptr<ZQVApplyGroupViewController> weak = self<ZQVApplyGroupViewController>();
  sys::DispatchQueue::serial("ChatGetAddGroups")->async([weak, reload] {
    auto records = ZQVChatAddGroupDB::loadAllRecord();
    sys::mainQueue().async([weak, reload, records = std::move(records)] {
      auto me = weak.lock();
      if (!me || reload != me->reload_) return;
      me->dataSource_ = records;
      if (me->tableview()) me->tableview()->reloadData();
      // Both outcomes are handled, because the prompt from an earlier empty load would otherwise
      // stay up after records have arrived.
      if (me->dataSource_.empty()) me->addNoContentView("暂时没有群通知");
      else me->clearPromptView();
    });
  });
}

void ZQVApplyGroupViewController::insertEnd() {
  std::weak_ptr<ZQVApplyGroupViewController> weak = self<ZQVApplyGroupViewController>();
  // Passed to the main queue because reloadDataSource changes dataSource_ and reload_, which the
  // table callbacks and the load's last step use there without a lock.
  sys::mainQueue().async([weak] {
    if (auto me = weak.lock()) me->reloadDataSource();
  });
}

void ZQVApplyGroupViewController::recordWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record,
                                                        int action) {
  if (!record) return;
  auto manager = ZQVChatManager::sharedInstance();
  // A record already being answered is passed over in silence; a missing right, checked next, is
  // told to the user.
  if (manager->isAnsweringRecord(*record)) return;
  if (!GroupRights::mayAnswer(*record)) {
    showErr(nullptr, "只有群管理员可以处理该申请");
    return;
  }
  std::weak_ptr<ZQVApplyGroupViewController> weak = self<ZQVApplyGroupViewController>();
  manager->recordWithGroupRecord(record, action, [weak](const std::optional<sys::Error>& error) {
    auto me = weak.lock();
    if (!me) return;
    if (error) {
      me->showErr(&*error, "网络异常稍后重试");
      return;
    }
    // The list is not reloaded here; that is left to insertEnd or the next viewWillAppear.
    me->showNotice("已处理");
  });
}

void ZQVApplyGroupViewController::rightItemAction() {
  // The sheet only asks; the clearing itself happens in actionSheetClickedButtonAtIndex, and only
  // for index 0.
  clearSheet_ = std::make_shared<ui::ActionSheet>(
      "", std::static_pointer_cast<ui::ActionSheetDelegate>(self<ZQVApplyGroupViewController>()), "取消", "清空群通知",
      std::vector<std::string>{});
  clearSheet_->showInView(view());
}

void ZQVApplyGroupViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  if (buttonIndex == 0) ZQVChatAddGroupDB::deleteAllRecords();
}

int ZQVApplyGroupViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(dataSource_.size()); }

ui::TableViewCellPtr ZQVApplyGroupViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVAddGroupCell>(tableView.dequeueReusableCellWithIdentifier(ZQVAddGroupCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZQVAddGroupCell>();
  // Delegate and contents are set for new and reused cells alike, as a reused cell comes with
  // those of an earlier row.
  cell->setDelegate(std::static_pointer_cast<ZQVAddGroupCellDelegate>(self<ZQVApplyGroupViewController>()));
  cell->showCellWithDataSource(dataSource_, indexPath);
  return cell;
}

std::optional<double> ZQVApplyGroupViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return ZQVAddGroupCell::heightForRowAtIndexPath();
}

void ZQVApplyGroupViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // A tap can land while a reload is under way and dataSource_ is already empty.
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size())) return;
  const auto& record = dataSource_[indexPath.row];
  // Rows of any other type are just deselected and open nothing.
  if (ZQVChatManager::applyTypeWithGroupRecord(*record) != 4) return;
  auto detail = std::make_shared<ZQVApplyGroupDetailViewController>();
  // Set before the push, as the detail screen fills its labels from the record when its view
  // loads.
  detail->setGroupRecord(record);
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}
