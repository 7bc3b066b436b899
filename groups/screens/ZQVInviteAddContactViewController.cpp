/*
 * Lets the user tick friends and sends the ticked ones as one invitation. selectedArray_ is the
 * shared state: the list and the search results both draw their ticks from it and change it
 * through toggle, after which the tapped table is reloaded and the right item's count is made
 * again. Tapping the right item checks the selection, sends the ids and shows a wait view until
 * one of the two callbacks runs. groupId is read when the request is built, so it must be set
 * before then.
 */
#include "groups/screens/ZQVInviteAddContactViewController.h"

#include <algorithm>

#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "foundation/ZQVStringUtil.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/screens/GroupRights.h"
#include "groups/screens/ZQVContactCell.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

void ZQVInviteAddContactViewController::viewDidLoad() {
  ZQVChatContactViewController::viewDidLoad();
  selectedArray_.clear();
}

void ZQVInviteAddContactViewController::viewWillAppear(bool animated) {
  ZQVChatContactViewController::viewWillAppear(animated);
  // The base put up its own title and items: the items are made again for this screen, and the
  // title label says this screen's title.
  clearTopButton();
  setNLeftView(nullptr);
  setNLeftButton(nullptr);
  setNavBarWithTitle("邀请好友进群");
  setNavBarBackItem();
  rightItemText();
}

// Clears the old item before putting up the new one. With no ticks the title is "确定"; with three
// it is "确定(3)". Call it after each change to selectedArray_, or the count goes stale.
void ZQVInviteAddContactViewController::rightItemText() {
  clearTopTagButton(kRightTag);
  setNRightView(nullptr);
  setNRightButton(nullptr);
  setNavBarRightItemWithTitle(selectedArray_.empty() ? "确定" : "确定(" + std::to_string(selectedArray_.size()) + ")");
}

// Compares user ids, not pointers, so a tick is found whichever person object the contact table
// handed out for that id.
bool ZQVInviteAddContactViewController::isTicked(const std::string& userId) const {
  return std::any_of(selectedArray_.begin(), selectedArray_.end(),
                     [&](const auto& person) { return person && person->userId == userId; });
}

// Looks the person up again by the row's id, then erases or appends, so an id is held at most
// once. A false return, also given for a row without an id, leaves the selection as it was, and
// callers then skip the redraw.
bool ZQVInviteAddContactViewController::toggle(const sys::Json& row) {
  const std::string userId = userIdOfRow(row);
  if (userId.empty()) return false;
  auto person = ZQVChatContactDB::loadPersonWithPersonID(userId);
  if (!person) return false;
  auto ticked = std::find_if(selectedArray_.begin(), selectedArray_.end(),
                             [&](const auto& p) { return p && p->userId == person->userId; });
  if (ticked != selectedArray_.end()) {
    selectedArray_.erase(ticked);
  } else {
    selectedArray_.push_back(person);
  }
  return true;
}

void ZQVInviteAddContactViewController::popToGroupLists() {
  ZQVGroupListViewController::popToGroupListBelow(navigationController());
}

// The outcome depends on the count: 0 ticks goes straight back to the group lists, 1 to 60 are
// sent, and 61 brings up the alert and keeps the screen and its ticks.
void ZQVInviteAddContactViewController::rightItemAction() {
  if (sending_) return;
  if (selectedArray_.empty()) {
    popToGroupLists();
    return;
  }
  if (selectedArray_.size() > kMaxInvited) {
    auto alert = std::make_shared<ui::AlertView>("", "被邀请人数不能大于60个", std::weak_ptr<ui::AlertViewDelegate>(),
                                                 std::string("确定"), std::vector<std::string>{});
    alert->show();
    return;
  }
  sys::Json userIds = sys::Json::array();
  // No null check is needed here, because toggle only appends persons it has found.
  for (const auto& person : selectedArray_) userIds.push_back(person->userId);
  // Set before the request starts, so a second tap returns early and a callback that ran at once
  // would not have its reset overwritten. Both callbacks must clear it, or the right item would
  // stay dead.
  sending_ = true;
  showWaitWithMessage("正在邀请...");
  // The callbacks hold the screen weakly: if it is gone when the answer arrives, they do nothing.
  std::weak_ptr<ZQVInviteAddContactViewController> weak = self<ZQVInviteAddContactViewController>();
  ZQVBatchAddGroupRequest::batchAddGroupRequestNetWork()->batchAddGroupAction(
      [weak](const sys::Json&) {
        auto me = weak.lock();
        if (!me) return;
        me->sending_ = false;
        me->closeWaitView();
        me->popToGroupLists();
      },
      [weak](const sys::Error& error) {
        auto me = weak.lock();
        if (!me) return;
        me->sending_ = false;
        me->closeWaitView();
        // The general hint is the fallback for when showErrorMsgWithError returns false. With
        // sending_ cleared and the ticks kept, the user can tap again.
        if (!ZQVStringUtil::showErrorMsgWithError(&error)) me->showHint("网络异常稍后重试");
      },
      sys::Json{{"userId", GroupRights::signedInUserId()}, {"groupId", groupId}, {"userIds", userIds}});
}

// Section 0 stays in the table with no rows instead of being removed, so the base's section
// numbers still hold: table section n shows dataSource entry n - 1.
int ZQVInviteAddContactViewController::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  if (section == 0) return 0;
  return ZQVChatContactViewController::tableViewNumberOfRowsInSection(tableView, section);
}

ui::TableViewCellPtr ZQVInviteAddContactViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting for reuse and when the waiting one is of
  // another type; a new cell is made in either case.
  auto cell = std::dynamic_pointer_cast<ZQVChooseContactCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVContactCell::kIdentifier));
  if (!cell) cell = std::make_shared<ZQVChooseContactCell>();
  const auto& sections = dataSource();
  // With three entries, sections 1 to 3 are valid and read entries 0 to 2. Outside that range the
  // cell goes back unfilled, because a cell must be returned.
  if (indexPath.section < 1 || indexPath.section > int(sections.size())) return cell;
  const auto& section = sections[indexPath.section - 1];
  cell->showCellWithDataSource(section, indexPath);
  const auto& rows = rowsOfSection(section);
  const bool ticked = indexPath.row >= 0 && indexPath.row < int(rows.size()) && isTicked(userIdOfRow(rows[indexPath.row]));
  // Set on each call for ticked and unticked rows alike, since a reused cell still carries the
  // image of the row it showed before.
  cell->choseImage()->setImage(ui::Image::named(ticked ? ZQVChooseContactCell::kChoose : ZQVChooseContactCell::kUnchoose));
  return cell;
}

void ZQVInviteAddContactViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  const auto& sections = dataSource();
  if (indexPath.section < 1 || indexPath.section > int(sections.size())) return;
  const auto& rows = rowsOfSection(sections[indexPath.section - 1]);
  if (indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  if (!toggle(rows[indexPath.row])) return;
  tableView.reloadData();
  rightItemText();
}

ui::TableViewCellPtr ZQVInviteAddContactViewController::searchControllerTableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVChooseContactCell>(
      tableView.dequeueReusableCellWithIdentifier("ZQVChooseContactCell"));
  if (!cell) cell = std::make_shared<ZQVChooseContactCell>("ZQVChooseContactCell");
  const auto& results = searchController()->resultsSource();
  cell->showCellWithSearchDataSource(results, indexPath);
  const bool ticked =
      indexPath.row >= 0 && indexPath.row < int(results.size()) && isTicked(userIdOfRow(results[indexPath.row]));
  cell->choseImage()->setImage(ui::Image::named(ticked ? ZQVChooseContactCell::kChoose : ZQVChooseContactCell::kUnchoose));
  return cell;
}

// Results are a flat list, so the row alone picks the entry. Only the results table is reloaded
// here; the list behind it catches up in cancelSearchViewRect.
void ZQVInviteAddContactViewController::searchControllerTableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                                         const ui::IndexPath& indexPath) {
  searchBar()->resignFirstResponder();
  const auto& results = searchController()->resultsSource();
  if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  if (!toggle(results[indexPath.row])) return;
  tableView.reloadData();
  rightItemText();
}

// Ticks made in the results are not yet drawn in the main list, so it is reloaded once the base
// has ended the search.
void ZQVInviteAddContactViewController::cancelSearchViewRect(ui::SearchBar& bar) {
  ZQVChatContactViewController::cancelSearchViewRect(bar);
  if (auto table = tableview()) table->reloadData();
}
