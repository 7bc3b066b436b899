#pragma once
#include <memory>
#include <string>
#include <vector>

#include "accounts/screens/ZQVValidationPasswordView.h"
#include "foundation/BaseTableViewController.h"
#include "sys/JsonFwd.h"
#include "ui/TextField.h"

namespace sys {
struct Error;
}
namespace ui {
class Button;
}
class ZQVRegisterRequest;
class ZQVTitleAndContentViewSecond;

// "完善你的资料": the registration step after the phone and its SMS code, where the parent sets a
// password (not for a social registration) and types a real name; "/03/0" registers the account
// and signs it in. `pageType` 1 is registration; other page types leave the commit button idle.
//
// The password is sent as the service asks; it is stored only as a digest and leaves the field
// once the registration has succeeded.
class ZQVSettingPassWordViewController : public BaseTableViewController,
                                         public ZQVValidationPasswordViewDelegate,
                                         public ui::TextFieldDelegate {
 public:
  ZQVSettingPassWordViewController();
  ~ZQVSettingPassWordViewController() override;

  // --- Inputs, set by the opener ---
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  void setAccount(const std::string& account) { account_ = account; }
  void setCode(const std::string& code) { code_ = code; }
  void setUserType(const std::string& userType) { userType_ = userType; }
  void setDataOrigin(const std::string& dataOrigin) { dataOrigin_ = dataOrigin; }
  void setOpenid(const std::string& openid) { openid_ = openid; }
  bool isSocial() const { return !openid_.empty(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  // --- Actions ---
  void commitClick();
  void registerReQuest();
  void nextButtonEnable();

  // --- Delegates (the password field and the name row) ---
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;

  const std::shared_ptr<ZQVValidationPasswordView>& passwordView() const { return passwordView_; }
  const std::shared_ptr<ZQVTitleAndContentViewSecond>& nameView() const { return nameView_; }
  const std::shared_ptr<ui::Button>& commitButton() const { return commitButton_; }
  const std::string& userName() const { return userName_; }
  bool isRegistering() const { return registering_; }

 private:
  std::string passwordText() const;
  std::string nameText() const;
  void showAlert(const std::string& message);
  void registerSucceed(const sys::Json& reply, const std::string& passwordMd5);
  void registerFail(const sys::Error& error);

  int pageType_ = 0;
  std::string account_, code_, userType_, dataOrigin_, openid_;
  std::string userName_;
  bool registering_ = false;
  std::shared_ptr<ZQVValidationPasswordView> passwordView_;
  std::shared_ptr<ZQVTitleAndContentViewSecond> nameView_;
  std::shared_ptr<ui::Button> commitButton_;
  std::shared_ptr<ZQVRegisterRequest> registerRequest_;
};
