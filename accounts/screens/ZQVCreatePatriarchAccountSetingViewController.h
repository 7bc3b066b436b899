#pragma once
#include <memory>
#include <optional>
#include <string>

#include "children/ZQVRelationPickerView.h"
#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"
#include "ui/TextField.h"

namespace sys {
struct Error;
}
namespace ui {
class Button;
}
class ZQVRegisterRequest;
class ZQVTitleAndContentView;

// "完善家长资料": the last step of making a parent account from a student's account. The parent
// types a name and picks the relation to the child; the account is registered with the student's
// password and signed in.
//
// The student's password is held only until the registration succeeds; it is sent as the service
// asks (the new account's password, and the student's as a digest) and never shown.
class ZQVCreatePatriarchAccountSetingViewController : public BaseViewController,
                                                      public ZQVRelationPickerViewDelegate,
                                                      public ui::TextFieldDelegate {
 public:
  ZQVCreatePatriarchAccountSetingViewController();
  ~ZQVCreatePatriarchAccountSetingViewController() override;

  // --- Inputs, set by the presenting screen ---
  void setCode(const std::string& code) { code_ = code; }
  void setAccount(const std::string& account) { account_ = account; }
  void setStupassword(const std::string& password) { stupassword_ = password; }
  void setStuaccount(const std::string& account) { stuaccount_ = account; }
  void setUserType(const std::string& userType) { userType_ = userType; }
  const std::string& account() const { return account_; }
  bool hasStupassword() const { return !stupassword_.empty(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  // --- Actions ---
  void doneClick();
  void relationClick();
  void registerReQuest();
  void loginSucceedGoPage();

  // --- Delegates ---
  void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

  const std::optional<ZQVRelationInfoModel>& relationModel() const { return relationModel_; }
  const std::shared_ptr<ZQVTitleAndContentView>& nameView() const { return nameView_; }
  const std::shared_ptr<ZQVTitleAndContentView>& kinshipView() const { return kinshipView_; }
  const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
  const std::shared_ptr<ZQVRelationPickerView>& relationPickerView() const { return relationPickerView_; }
  bool isRegistering() const { return registering_; }

 private:
  void showAlert(const std::string& message);
  void registerSucceed(const sys::Json& reply);
  void registerFail(const sys::Error& error);

  std::optional<ZQVRelationInfoModel> relationModel_;
  std::string code_, account_, stupassword_, stuaccount_, userType_;
  std::shared_ptr<ZQVTitleAndContentView> nameView_, kinshipView_;
  std::shared_ptr<ui::Button> doneButton_;
  std::shared_ptr<ZQVRelationPickerView> relationPickerView_;
  std::shared_ptr<ZQVRegisterRequest> registerQue_;
  bool registering_ = false;
};
