#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "settings/ZQVSettingCellShowModel.h"
#include "ui/AlertView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// "设置": account and security, the message reminders, clearing the local caches, the about page,
// the app's version with "NEW" when a newer one exists, and the sign-out button (only for a
// signed-in user, decided when the page loads).
class ZQVSettingPageViewController : public BaseTableViewController, public ui::AlertViewDelegate {
 public:
  static constexpr const char* kAccountRow = "1016";
  static constexpr const char* kRemindRow = "1013";
  static constexpr const char* kClearCacheRow = "1015";
  static constexpr const char* kAboutRow = "1011";
  static constexpr const char* kVersionRow = "1014";
  static constexpr long kClearCacheAlertTag = 1;
  static constexpr long kSignOutAlertTag = 2;
  static constexpr double kRowHeight = 49;
  static constexpr double kSignOutDelay = 0.3;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void dataSourceData();

  // --- Table ---
  int numberOfSectionsInTableView(ui::TableView& tableView) override { return 3; }
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Questions ---
  void outLoginClick();
  void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
  void outLogin();
  // Empties the downloaded-voice table and files and the reply cache, away from the main loop.
  // `done` (optional) runs on the main loop afterwards.
  static void clearCaches(std::function<void()> done = nullptr);

  const std::vector<ZQVSettingCellShowModel>& dataSource() const { return dataSource_; }
  const std::vector<ZQVSettingCellShowModel>& dataSource1() const { return dataSource1_; }
  const std::vector<ZQVSettingCellShowModel>& dataSource2() const { return dataSource2_; }
  const std::shared_ptr<ui::Button>& outLoginButton() const { return outLoginButton_; }
  const std::shared_ptr<ui::View>& tableFooterView() const { return tableFooterView_; }

 private:
  const std::vector<ZQVSettingCellShowModel>& rowsOf(int section) const;
  void makeFooter();

  std::vector<ZQVSettingCellShowModel> dataSource_;
  std::vector<ZQVSettingCellShowModel> dataSource1_;
  std::vector<ZQVSettingCellShowModel> dataSource2_;
  std::shared_ptr<ui::Button> outLoginButton_;
  std::shared_ptr<ui::View> tableFooterView_;
};
