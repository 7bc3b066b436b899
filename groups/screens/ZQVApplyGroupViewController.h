#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/screens/ZQVAddGroupCell.h"
#include "ui/AlertView.h"

struct ZQVChatAddGroupsModel;

// "自定义群申请": every group-application record, newest change first, with "同意" for an
// application to one of my groups; leaving marks them all read.
class ZQVApplyGroupViewController : public BaseTableViewController,
                                    public ZQVChatAddGroupDBDelegate,
                                    public ZQVAddGroupCellDelegate,
                                    public ui::ActionSheetDelegate {
 public:
  ZQVApplyGroupViewController();
  // The screen as a conversation entry.
  std::int64_t timestamp = 0;
  std::string showName = "自定义群申请";
  std::string showDetailMsg = "你有新的群动态";
  ZQVApplyGroupViewController* latestMessage() { return this; }
  void reloadDataSourceInParentViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void reloadDataSource();
  void insertEnd() override;
  // Agrees from a row; a second tap while the answer is under way does nothing.
  void recordWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record, int action) override;
  void rightItemAction() override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<std::shared_ptr<ZQVChatAddGroupsModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::ActionSheet>& clearSheet() const { return clearSheet_; }

 private:
  std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> dataSource_;
  std::shared_ptr<ui::ActionSheet> clearSheet_;
  int reload_ = 0;
};
