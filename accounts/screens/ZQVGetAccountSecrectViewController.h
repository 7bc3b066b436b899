/*
 * Declares a screen that acts as its own delegate for text fields, alerts, the countdown and the
 * password view. An opener fills in the values through the setters, then shows the screen; loading
 * the view builds the controls from them. After that, user actions and delegate calls drive the
 * private steps, which share the submission flag, the number copied at the press and the seconds
 * last shown. The view accessors return null pointers until the view has loaded.
 */
#pragma once
#include <memory>
#include <string>

#include "accounts/ZQVTimer.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

namespace sys {
// Forward declarations are enough for types used here only by reference or through shared_ptr. The
// delegate interfaces are base classes, so their headers must be included.
struct Error;
}
namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQVCheckCodeRequest;
class ZQVModificationPhoneRequest;

// The SMS-code step after the account look-up: the parent types the code that reached the phone
// and, when registering, a new password. Registration (page types 1 and 5) checks the code and
// makes the account ("/03/21"); phone binding (2) and phone change (3) bind the phone to the
// signed-in account ("/03/4"). The get-code button follows the shared countdown.
class ZQVGetAccountSecrectViewController : public BaseViewController,
                                           public ui::TextFieldDelegate,
                                           public ui::AlertViewDelegate,
                                           public ZQVTimerDelegate,
                                           public ZQVValidationPasswordViewDelegate {
 public:
  // Marks the alert about a phone already in use. The click handler ignores alerts with another
  // tag.
  static constexpr long kPhoneUsedAlertTag = 10019;

  ZQVGetAccountSecrectViewController();
  ~ZQVGetAccountSecrectViewController() override;

  // --- Set by the opener ---
  int pageType() const { return pageType_; }
  // Must be called before the view loads, since the type decides which controls are built. Types 1
  // and 5 differ only after the code is accepted, in the screen that follows.
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::string& userType() const { return userType_; }
  // Sent with the registration request only; the phone request does not use it.
  void setUserType(const std::string& userType) { userType_ = userType; }
  const std::string& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(const std::string& phoneNumber) { phoneNumber_ = phoneNumber; }
  const std::string& dataOrigin() const { return dataOrigin_; }
  void setDataOrigin(const std::string& dataOrigin) { dataOrigin_ = dataOrigin; }
  const std::string& openid() const { return openid_; }
  // A non-empty value adds both this and dataOrigin to the registration request.
  void setOpenid(const std::string& openid) { openid_ = openid; }
  const std::string& stuaccount() const { return stuaccount_; }
  // This and stupassword are not part of this screen's own requests. They are handed to the screen
  // that follows registration.
  void setStuaccount(const std::string& stuaccount) { stuaccount_ = stuaccount; }
  const std::string& stupassword() const { return stupassword_; }
  void setStupassword(const std::string& stupassword) { stupassword_ = stupassword; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  // --- Actions ---
  void getCodeClick();
  void nextBtnClick();
  void telClick();

  // --- Delegates ---
  void timerCountdownWithGetAccount(int seconds) override;
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  std::optional<bool> textFieldShouldEndEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                             const std::string& replacement) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

  // --- Views and state ---
  const std::shared_ptr<ui::TextField>& codeTF() const { return codeTF_; }
  const std::shared_ptr<ui::View>& codeBox() const { return codeBox_; }
  const std::shared_ptr<ui::Button>& getCodeBtn() const { return getCodeBtn_; }
  // Null on the roads that ask for no password, even after loading, so callers must test it.
  const std::shared_ptr<ZQVValidationPasswordView>& passwordView() const { return passwordView_; }
  const std::shared_ptr<ui::View>& passwordBlock() const { return passwordBlock_; }
  const std::shared_ptr<ui::View>& lowerBlock() const { return lowerBlock_; }
  const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }
  // The help-line number: calls customer service.
  const std::shared_ptr<ui::Button>& telButton() const { return telButton_; }
  const std::shared_ptr<ui::Label>& phoneLabel() const { return phoneLabel_; }
  // Goes back to the full period when the countdown ends, so it does not report 0 at that point.
  int secondsShown() const { return seconds_; }
  // Empty until the first press of the next button that is not blocked by a running submission.
  const std::string& account() const { return account_; }
  bool isSubmitting() const { return submitting_; }

  // The phone line's text: the prefix and the masked number.
  std::string phoneLineText() const;

 private:
  void buildViews();
  void setCodeButtonStatus();
  void nextButtonEnabled();
  void setNextEnabled(bool enabled);
  void endEditing();
  void showCodeBoxEditing();
  void modificationPhone();
  // The screen's steps after a phone bound or changed (the record has learned a changed number).
  void modificationPhoneSucceed();
  void modificationPhoneFail(const sys::Json& reply, const sys::Error& error);
  void loginSucceedGoPage();
  void checkCodeRegister();
  void checkCodeSucceed(const sys::Json& reply);
  void showMessage(const std::string& message);

  // The default 0 belongs to no road described above, so the opener has to choose one.
  int pageType_ = 0;
  std::string userType_, phoneNumber_, dataOrigin_, openid_, stuaccount_, stupassword_;
  int seconds_ = ZQVTimer::kSeconds;
  std::string account_;
  // Set just before a request is sent and cleared in both its success and its failure handling. A
  // new exit path must clear it too, or the next button stops sending.
  bool submitting_ = false;

  // Both request objects are created on first use and kept for later tries.
  std::shared_ptr<ZQVModificationPhoneRequest> modificationPhoneRequest_;
  std::shared_ptr<ZQVCheckCodeRequest> checkCodeRequest_;

  std::shared_ptr<ui::View> codeBox_, passwordBlock_, lowerBlock_;
  std::shared_ptr<ui::TextField> codeTF_;
  std::shared_ptr<ui::Button> getCodeBtn_, nextBtn_, telButton_;
  std::shared_ptr<ZQVValidationPasswordView> passwordView_;
  std::shared_ptr<ui::Label> phoneLabel_, codeTitle_, passwordTitle_, telLabel_, websiteLabel_;
  // Holds the latest alert; showing another one replaces it.
  std::shared_ptr<ui::AlertView> alert_;
};
