#pragma once
#include <memory>
#include <string>
#include <vector>

#include "groups/screens/ZQVChatContactViewController.h"

// "邀请好友进群": the friend list without its fixed entries, with a tick per row. The right item
// counts the ticked friends and invites them into the group `groupId` in one request, at most 60.
// The screen waits for the answer: a refusal shows the service's message (the ticks stay), success
// returns to the group list.
class ZQVInviteAddContactViewController : public ZQVChatContactViewController {
 public:
  static constexpr std::size_t kMaxInvited = 60;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void rightItemText();
  void rightItemAction() override;
  void leftItemAction() override {}
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr searchControllerTableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
  void searchControllerTableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void cancelSearchViewRect(ui::SearchBar& searchBar) override;

  std::string groupId;
  const std::vector<std::shared_ptr<ZQVChatPersonModel>>& selectedArray() const { return selectedArray_; }
  bool isSending() const { return sending_; }

 private:
  bool isTicked(const std::string& userId) const;
  // Ticks the row's friend, or unticks a ticked one; false when the contact table has no such person.
  bool toggle(const sys::Json& row);
  // Pops to the group list screens on the stack; stays when there is none.
  void popToGroupLists();

  std::vector<std::shared_ptr<ZQVChatPersonModel>> selectedArray_;
  bool sending_ = false;
};
