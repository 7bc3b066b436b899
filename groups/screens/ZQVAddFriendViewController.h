#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/screens/ZQVAddFriendCell.h"
#include "ui/AlertView.h"

struct ZQVChatPersonModel;

// "新朋友": every friend request, newest change first, with "同意" for a request waiting for an
// answer. A waiting request opens its detail; the right item empties the list; leaving marks all
// requests seen.
class ZQVAddFriendViewController : public BaseTableViewController,
                                   public ZQVAddFriendCellDelegate,
                                   public ZQVChatAddFriendDBDelegate,
                                   public ui::ActionSheetDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void reloadDataSource();
  void insertEnd() override;
  // Agrees from a row; a second tap while that answer is under way does nothing.
  void addFriendWithPerson(const std::shared_ptr<ZQVChatPersonModel>& person) override;
  void rightItemAction() override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<std::shared_ptr<ZQVChatPersonModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::ActionSheet>& clearSheet() const { return clearSheet_; }

 private:
  std::vector<std::shared_ptr<ZQVChatPersonModel>> dataSource_;
  std::shared_ptr<ui::ActionSheet> clearSheet_;
  std::set<std::string> answering_;
  int reload_ = 0;
};
