/*
 * Shows a filtered list of groups and keeps the user's picks in selectedArray_, apart from the
 * list on show. Groups from the local manager and from the server fetch both pass through
 * ownedOrManaged and then showGroups, which swaps the list and redraws. Picks are compared by
 * groupId, so they still match after a refresh brings new group objects. The delegate hears
 * nothing until the right bar item is tapped.
 */
#include "notices/screens/ZQVGroupNoticeObjectTableViewController.h"

#include <algorithm>

#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "sys/DispatchQueue.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace group_notice_object_detail {

// A null group matches nothing, not even another null.
bool sameGroup(const std::shared_ptr<ZQVChatGroupModel>& a, const std::shared_ptr<ZQVChatGroupModel>& b) {
  return a && b && a->groupId == b->groupId;
}

}  // namespace group_notice_object_detail

using namespace group_notice_object_detail;

ZQVGroupNoticeObjectTableViewController::Groups ZQVGroupNoticeObjectTableViewController::ownedOrManaged(
    const Groups& groups) {
  Groups kept;
  for (const auto& group : groups) {
    // Either flag is enough, and null entries are dropped here, so the code after this filter gets
    // real groups.
    if (group && (group->isMaster || group->isManager)) kept.push_back(group);
  }
  return kept;
}

void ZQVGroupNoticeObjectTableViewController::viewDidLoad() {
  ZQVGroupListViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
}

void ZQVGroupNoticeObjectTableViewController::viewWillAppear(bool animated) {
  // The group list's steps with this screen's own bar items: a bar item, once made, keeps its first
  // text and picture, so the list's "我的群组" and "+" are never made here.
  BaseTableViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
  reloadDataSource();
  setNavBarWithTitle("公告发送对象");
  setNavBarBackItem();
  setNavBarRightItemWithTitle("确定");
}

// Taken by value because refreshLoad may pass the current dataSource() back in; the copy keeps the
// move below from moving the list onto itself.
void ZQVGroupNoticeObjectTableViewController::showGroups(Groups groups) {
  dataSource() = std::move(groups);
  if (dataSource().empty()) addNoContentTitle();
  else clearPromptViewTitle();
  if (tableview()) tableview()->reloadData();
}

void ZQVGroupNoticeObjectTableViewController::reloadDataSource() {
  showGroups(ownedOrManaged(ZQVChatManager::sharedInstance()->groupInfo()));
}

void ZQVGroupNoticeObjectTableViewController::refreshLoad() {
  std::weak_ptr<ZQVGroupNoticeObjectTableViewController> weak = self<ZQVGroupNoticeObjectTableViewController>();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList(
      [weak](const std::optional<ZQVChatAsyncBlockRequest::Groups>& groups, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        // A failed fetch keeps the groups shown.
        me->showGroups(groups && !error ? ownedOrManaged(*groups) : me->dataSource());
      });
  // Set at once, without waiting for the fetch to answer.
  setAllLoad(true);
  // This runs on its own 0.2 second timer, so it may come before or after the fetched groups are
  // shown.
  sys::mainQueue().after(0.2, [weak] {
    if (auto me = weak.lock()) me->testFinishedLoadData();
  });
}

std::optional<double> ZQVGroupNoticeObjectTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                              const ui::IndexPath&) {
  return 44;
}

ui::TableViewCellPtr ZQVGroupNoticeObjectTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = std::make_shared<ZQVNoticeSendObjectTableViewCell>();
  const auto& groups = dataSource();
  // at() throws for a row outside the list, whereas the tap handler below ignores such a row.
  const auto& group = groups.at(std::size_t(indexPath.row));
  // The tick is worked out from selectedArray_ each time a cell is made, so changing the picks and
  // reloading is enough to update it.
  const bool chosen = std::any_of(selectedArray_.begin(), selectedArray_.end(),
                                  [&](const auto& picked) { return sameGroup(picked, group); });
  cell->showClass(group ? group->groupName : "", chosen, false, indexPath.row + 1 == int(groups.size()));
  return cell;
}

void ZQVGroupNoticeObjectTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                               const ui::IndexPath& indexPath) {
  const auto& groups = dataSource();
  if (indexPath.row < 0 || indexPath.row >= int(groups.size())) return;
  // The pointer is copied, so the pick keeps its group alive when a refresh replaces the list.
  const auto group = groups[std::size_t(indexPath.row)];
  auto found = std::find_if(selectedArray_.begin(), selectedArray_.end(),
                            [&](const auto& picked) { return sameGroup(picked, group); });
  // Picks stay in the order they were tapped: with 7 and 9 chosen, tapping 7 leaves 9, and tapping
  // 7 again gives 9, 7.
  if (found != selectedArray_.end()) selectedArray_.erase(found);
  else selectedArray_.push_back(group);
  tableView.reloadData();
}

void ZQVGroupNoticeObjectTableViewController::rightItemAction() {
  // The delegate is held weakly; if it is gone the choice is dropped, but the screen still closes.
  // An empty choice is passed on like any other.
  if (auto delegate = chooseGroupDelegate()) delegate->chooseGroupObjects(selectedArray_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
