#pragma once
#include <memory>
#include <vector>

#include "classes/apply/ZQVApplyClassTableViewCell.h"
#include "foundation/BaseTableViewController.h"

class ZQVNotificationModel;

// "审核通知": the class applications the signed-in user received, newest first, read from the notice
// store ten at a time (the next ten once the bottom is reached). Showing a row marks it read; an
// application stored while the list is shown comes in at the top; a row opens "班级审核". Leaving
// tells the conversation list to count its unread notices again.
class ZQVApplyClassListViewController : public BaseTableViewController, public ZQVApplyClassCellDelegate {
 public:
  using Notices = std::vector<std::shared_ptr<ZQVNotificationModel>>;
  static constexpr const char* kTitle = "审核通知";
  // Seconds from a pull-down to the reload.
  static constexpr double kRefreshDelay = 0.4;

  ~ZQVApplyClassListViewController() override;

  const Notices& dataSource() const { return dataSource_; }
  bool loadAll() const { return loadAll_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void readDB();
  void reReadDB();
  void timeReadDb();
  void reLoadNotification();
  void refreshLoad() override;
  void scrollViewDidScrollSubView(ui::ScrollView& scrollView) override;
  void leftBackNavBar() override;
  void applyClassWithNotificationModel(const std::shared_ptr<ZQVNotificationModel>& notice) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void stopObserving();

  Notices dataSource_;
  bool loadAll_ = false;
  bool reading_ = false;  // a reload scrolls the table, which must not start another read
  std::shared_ptr<int> observerToken_;
};
