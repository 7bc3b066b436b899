#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "accounts/ZQVTimer.h"
#include "accounts/screens/ZQVValidationCodeView.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"

namespace sys {
struct Error;
}
namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQVModificationPassWordRequest;

// The last step of password recovery: the SMS code that reached the account's phone and a new
// password ("/00/4"). On success the road returns to the sign-in screen with the account filled
// in, or to the navigation's root when no sign-in screen lies below.
class ZQVInputValidateCodeViewController : public BaseViewController,
                                           public ZQVTimerDelegate,
                                           public ZQVValidationCodeViewDelegate,
                                           public ZQVValidationPasswordViewDelegate {
 public:
  // `code` is the code the service may have returned with its SMS; it is not kept: the user types
  // the code from the phone.
  static std::shared_ptr<ZQVInputValidateCodeViewController> initWithAccount(const std::string& account,
                                                                             const std::string& realName,
                                                                             const std::string& mobile,
                                                                             const std::string& code);
  ZQVInputValidateCodeViewController();
  ~ZQVInputValidateCodeViewController() override;

  const std::string& account() const { return account_; }
  const std::string& realName() const { return realName_; }
  const std::string& mobile() const { return mobile_; }
  const std::string& validateCode() const { return validateCode_; }
  std::int32_t timeWithGetAccount() const { return timeWithGetAccount_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  void finishBtnAction();
  void goHome();

  // --- Delegates ---
  void timerCountdownWithGetAccount(int seconds) override;
  void codeViewValidationCodeTextFieldRightButtonClick(ui::Button& button) override;
  void textDidChangeNotification(ui::TextField& textField) override;

  // --- Views and state ---
  const std::shared_ptr<ui::Label>& validateMobileLabel() const { return validateMobileLabel_; }
  const std::shared_ptr<ZQVValidationCodeView>& validationCodeView() const { return validationCodeView_; }
  const std::shared_ptr<ZQVValidationPasswordView>& validationPasswordView() const { return validationPasswordView_; }
  const std::shared_ptr<ui::Label>& pwdTipsLabel() const { return pwdTipsLabel_; }
  const std::shared_ptr<ui::Button>& finishedBtn() const { return finishedBtn_; }
  // Over the help-line number: calls customer service.
  const std::shared_ptr<ui::Button>& problemButton() const { return problemButton_; }
  bool isSubmitting() const { return submitting_; }
  // The phone line's text: the prefix and the masked number.
  std::string validateMobileLabelText() const;

 private:
  void createSubViews();
  void createProblemView(double top);
  void setCodeRightBtnState();
  void setCodeButtonStatus();
  void setFinishedBtnState();
  bool validationPassword();
  void modeificationSucceed(const sys::Json& reply);
  void modeificationFail(const sys::Error& error);
  void endEditing();

  std::string account_, realName_, mobile_, validateCode_;
  std::int32_t timeWithGetAccount_ = ZQVTimer::kSeconds;
  bool submitting_ = false;

  std::shared_ptr<ZQVModificationPassWordRequest> modeificationPassWordQue_;
  std::shared_ptr<ui::Label> validateMobileLabel_, pwdTipsLabel_, problemText_, problemNumber_;
  std::shared_ptr<ZQVValidationCodeView> validationCodeView_;
  std::shared_ptr<ZQVValidationPasswordView> validationPasswordView_;
  std::shared_ptr<ui::Button> finishedBtn_, problemButton_;
  std::shared_ptr<ui::View> problemView_;
};
