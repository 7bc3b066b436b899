#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseTableViewController.h"

class ZQVNotificationModel;

// "岚舟团队": the system notices, oldest at the top, ten at a time. Opening marks them all read,
// locally and with the service; a pull-down or reaching the bottom brings the next older page; a
// notice pulled while the list is shown is appended. A row with a picture opens its details.
class ZQVSysInNotificationViewController : public BaseTableViewController {
 public:
  using Notices = std::vector<std::shared_ptr<ZQVNotificationModel>>;
  static constexpr const char* kTitle = "岚舟团队";

  ~ZQVSysInNotificationViewController() override;
  // Shared with the details screen it opens.
  const std::shared_ptr<Notices>& dataSource() const { return dataSource_; }
  bool loadAll() const { return loadAll_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void refreshLoad() override;
  void scrollViewDidScrollSubView(ui::ScrollView& scrollView) override;
  void reLoadNotification();
  void leftBackNavBar() override;
  void rightItemAction() override {}

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void readFirstPage();
  void reReadDB();
  std::shared_ptr<Notices> dataSource_ = std::make_shared<Notices>();
  bool loadAll_ = false;
  bool readingOlder_ = false;  // a read scrolls the table, which must not start another
  std::shared_ptr<int> observerToken_;
};
