#pragma once
#include <memory>
#include <vector>

#include "groups/screens/ZQVGroupListViewController.h"

struct ZQVChatGroupModel;

// Told the groups chosen on "公告发送对象".
class ChooseGroupNoticeObjectDelegate {
 public:
  virtual ~ChooseGroupNoticeObjectDelegate() = default;
  virtual void chooseGroupObjects(const std::vector<std::shared_ptr<ZQVChatGroupModel>>& groups) {}
};

// "公告发送对象": the groups the user owns or manages, a tick on each chosen one (matched by server
// id); a tap ticks or unticks, "确定" hands the choice to the delegate and goes back.
class ZQVGroupNoticeObjectTableViewController : public ZQVGroupListViewController {
 public:
  using Groups = std::vector<std::shared_ptr<ZQVChatGroupModel>>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void reloadDataSource() override;
  void refreshLoad() override;
  void rightItemAction() override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The groups of `groups` the user owns or manages, in their order.
  static Groups ownedOrManaged(const Groups& groups);

  const Groups& selectedArray() const { return selectedArray_; }
  void setSelectedArray(Groups groups) { selectedArray_ = std::move(groups); }
  std::shared_ptr<ChooseGroupNoticeObjectDelegate> chooseGroupDelegate() const { return delegate_.lock(); }
  void setChooseGroupDelegate(const std::shared_ptr<ChooseGroupNoticeObjectDelegate>& delegate) { delegate_ = delegate; }

 private:
  void showGroups(Groups groups);
  Groups selectedArray_;
  std::weak_ptr<ChooseGroupNoticeObjectDelegate> delegate_;
};
