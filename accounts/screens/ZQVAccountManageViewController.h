#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "settings/ZQVSettingCellShowModel.h"
#include "sys/JsonFwd.h"

class ZQVUserInformationRequest;

// "账户与安全": how the signed-in account is reached and protected. The phone number and e-mail
// address, the social accounts bound for sign-in and the password, asked of the service on every
// appearance. The phone row leads to binding or changing the phone, the password row to its reset.
class ZQVAccountManageViewController : public BaseTableViewController {
 public:
  static constexpr const char* kPhoneRow = "2002";
  static constexpr const char* kEmailRow = "2003";
  static constexpr const char* kQQRow = "2005";
  static constexpr const char* kWeChatRow = "2004";
  static constexpr const char* kWeiboRow = "2006";
  static constexpr const char* kPasswordRow = "2101";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Rebuilds the three sections from a reply of the account page.
  void showReply(const sys::Json& reply);

  // --- Table ---
  int numberOfSectionsInTableView(ui::TableView& tableView) override { return 3; }
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<ZQVSettingCellShowModel>& dataSource() const { return dataSource_; }
  const std::vector<ZQVSettingCellShowModel>& dataSource1() const { return dataSource1_; }
  const std::vector<ZQVSettingCellShowModel>& dataSource2() const { return dataSource2_; }

 private:
  const std::vector<ZQVSettingCellShowModel>& rowsOf(int section) const;

  std::vector<ZQVSettingCellShowModel> dataSource_;
  std::vector<ZQVSettingCellShowModel> dataSource1_;
  std::vector<ZQVSettingCellShowModel> dataSource2_;
  std::shared_ptr<ZQVUserInformationRequest> accountQue_;
};
