/*
 * Turns a tap on a member into a name handed to the delegate. A tap in the list and a tap in the
 * search results take the same path: check the row against the current data, read the entry's
 * "name", pass it to delegateActionWithUserName, then dismiss. The list reads the base's
 * dataSource, the results read the search controller's resultsSource.
 */
#include "groups/screens/ZQVGroupMembersListVIewControllerWithChoose.h"

#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "foundation/ZQVObjectUtil.h"

namespace member_choice_detail {

// Gives "" for an entry that is no object, has no "name" or holds a non-string there, so
// get<std::string> is only reached with a string.
std::string nameOf(const sys::Json& entry) {
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return "";
  return entry["name"].get<std::string>();
}

}  // namespace member_choice_detail

std::shared_ptr<ZQVGroupMembersListVIewControllerWithChoose> ZQVGroupMembersListVIewControllerWithChoose::initWithGroup(
    std::shared_ptr<ZQVChatGroupModel> group) {
  return initWithGroupAs<ZQVGroupMembersListVIewControllerWithChoose>(std::move(group));
}

void ZQVGroupMembersListVIewControllerWithChoose::viewWillAppear(bool animated) {
  ZQVGroupMembersListVIewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle("选择群成员");
  reloadDataSource();
}

void ZQVGroupMembersListVIewControllerWithChoose::leftBackNavBar() { dismiss(); }

// Built on the first call and kept, so later calls return the same controller with its delegate
// and closures already set.
std::shared_ptr<IMSearchDisplayController> ZQVGroupMembersListVIewControllerWithChoose::searchController() {
  if (chooseSearch_) return chooseSearch_;
  chooseSearch_ = IMSearchDisplayController::initWithSearchBar(searchBar(), self<ui::ViewController>());
  chooseSearch_->setDelegate(std::static_pointer_cast<ui::SearchDisplayDelegate>(self<ZQVGroupMembersListVIewController>()));
  if (auto results = chooseSearch_->searchResultsTableView())
    results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The screen owns the search controller and the controller keeps the closure below. Strong
  // captures of either would form a cycle that keeps both alive.
  std::weak_ptr<IMSearchDisplayController> weakSearch = chooseSearch_;
  std::weak_ptr<ZQVGroupMembersListVIewControllerWithChoose> weak = self<ZQVGroupMembersListVIewControllerWithChoose>();
  showResultRows(*chooseSearch_);
  chooseSearch_->setDidSelectRowAtIndexPathCompletion([weak, weakSearch](ui::TableView&, const ui::IndexPath& indexPath) {
    auto me = weak.lock();
    auto search = weakSearch.lock();
    if (!me || !search) return;
    const auto& results = search->resultsSource();
    if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
    // Copied out as a string before the keyboard goes and the screen closes, so nothing after this
    // line depends on the results list.
    const std::string name = member_choice_detail::nameOf(results[indexPath.row]);
    me->searchBar()->resignFirstResponder();
    me->delegateActionWithUserName(name);
    me->dismiss();
  });
  return chooseSearch_;
}

void ZQVGroupMembersListVIewControllerWithChoose::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto& sections = dataSource();
  if (indexPath.section < 0 || indexPath.section >= int(sections.size())) return;
  const auto& section = sections[indexPath.section];
  if (!section.is_object() || section.empty()) return;
  // The rows are the value of the section object's last entry. The empty check above must come
  // first, since stepping back from end() of an empty object is undefined.
  const auto& rows = (--section.end()).value();
  if (!rows.is_array() || indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  delegateActionWithUserName(member_choice_detail::nameOf(rows[indexPath.row]));
  dismiss();
}

void ZQVGroupMembersListVIewControllerWithChoose::delegateActionWithUserName(const std::string& name) {
  if (!ZQVObjectUtil::isValidString(name)) return;
  if (auto delegate = delegate_.lock()) delegate->selectNameWithAt(name);
}

void ZQVGroupMembersListVIewControllerWithChoose::dismiss() { dismissViewController(true); }
