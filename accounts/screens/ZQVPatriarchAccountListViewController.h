#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "sys/JsonFwd.h"

namespace sys {
struct Error;
}
namespace ui {
class Button;
class View;
}  // namespace ui
class ZQVLoginRequest;
class ZQVLoginUserInfoModel;

// "选择家长": the parent accounts bound to a student's account that was typed at the sign-in
// screen. Tapping a row signs in with that parent account; the bottom button makes a new parent
// account for the student.
//
// The service hands the parent accounts over with their passwords. The list keeps only each
// password's digest (the sign-in sends the digest), shows none of its characters and keeps the
// student's password only for the road that makes a new parent account.
class ZQVPatriarchAccountListViewController : public BaseTableViewController {
 public:
  using Record = std::shared_ptr<ZQVLoginUserInfoModel>;

  ZQVPatriarchAccountListViewController();
  ~ZQVPatriarchAccountListViewController() override;

  // The parent accounts in reply order. Each record's password is replaced by its digest here.
  const std::vector<Record>& dataSource() const { return dataSource_; }
  void setDataSource(std::vector<Record> records);
  // The student's account and password as typed at the sign-in screen.
  const std::string& stuaccount() const { return stuaccount_; }
  void setStuaccount(const std::string& account) { stuaccount_ = account; }
  void setStupassword(const std::string& password) { stupassword_ = password; }
  bool hasStupassword() const { return !stupassword_.empty(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Actions ---
  void addAccountClick();
  // Signs in with the record. A tap while a sign-in is in flight sends its own; only the latest
  // tap's answer is acted on.
  void log(const Record& model);
  void goPage();
  void loginSucceedGoPage();
  void goAddPhoneNumber();

  const Record& loginModel() const { return loginModel_; }
  bool isLogging() const { return logging_; }
  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }

 private:
  void loginSucceed(const sys::Json& reply);
  void loginFail(const sys::Error& error);

  std::vector<Record> dataSource_;
  std::string stuaccount_, stupassword_;
  Record loginModel_;
  bool logging_ = false;
  int loginAttempt_ = 0;  // the latest tap's sign-in; replies to earlier ones are passed over
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::Button> addButton_;
};
