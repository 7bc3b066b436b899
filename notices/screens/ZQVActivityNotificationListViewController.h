#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseTableViewController.h"

struct ZQVActivityNotificationModel;

// "活动通知": every stored activity, latest start first, one card a row. Reading the table marks
// every activity seen (the count goes to 0); a pull-down, or the app's own fetch ending, fetches
// the list again. A row opens the activity's page.
class ZQVActivityNotificationListViewController : public BaseTableViewController {
 public:
  using Activity = std::shared_ptr<ZQVActivityNotificationModel>;

  ~ZQVActivityNotificationListViewController() override;
  const std::vector<Activity>& dataSource() const { return dataSource_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void readDB();
  void refreshLoad() override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  std::vector<Activity> dataSource_;
  std::shared_ptr<int> observerToken_;
};
