#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "sys/JsonFwd.h"

namespace sys {
struct Error;
}
namespace net {
class HttpOperation;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class ZQVGetImageCodeRequest;
class ZQVGetReceivePhoneNumber;
class ZQVGetCodeRequest;

using ZQVTitleAndContentViewSecondDelegate = ZQVTitleAndContentViewDelegate;

// The first step of the account roads: a mobile number (an account when recovering a password)
// and a picture captcha. `pageType`: 1 registration, 2 bind a phone after sign-in, 3 change or bind
// the phone from the account settings, 5 a parent account for a student, 6 password recovery.
// Every road but recovery has an SMS code sent to the phone and goes on to the code step;
// recovery looks up the account's phone first and goes on to the new-password step.
class ZQVGetAccountWithImageViewController : public BaseViewController,
                                             public ZQVTitleAndContentViewSecondDelegate {
 public:
  ZQVGetAccountWithImageViewController();
  ~ZQVGetAccountWithImageViewController() override;

  // --- Set by the opener ---
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::string& userType() const { return userType_; }
  void setUserType(const std::string& userType) { userType_ = userType; }
  const std::string& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(const std::string& phoneNumber) { phoneNumber_ = phoneNumber; }
  const std::string& dataOrigin() const { return dataOrigin_; }
  void setDataOrigin(const std::string& dataOrigin) { dataOrigin_ = dataOrigin; }
  const std::string& openid() const { return openid_; }
  void setOpenid(const std::string& openid) { openid_ = openid; }
  const std::string& stuaccount() const { return stuaccount_; }
  void setStuaccount(const std::string& stuaccount) { stuaccount_ = stuaccount; }
  const std::string& stupassword() const { return stupassword_; }
  void setStupassword(const std::string& stupassword) { stupassword_ = stupassword; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  // --- Steps ---
  void nextButtonEnable();
  void refreshImage();
  void validateBeforeGoNext();
  void requestWithGetCode();
  void findPassword();
  void getReceivePhoneNumberAction();
  void sendValidationCodeToMobile();
  void goGetAccountSecrect();
  void goNextViewController();
  void goNoResultViewController();
  void resignFirstResponderWithTF();

  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;

  // --- Views and state ---
  const std::shared_ptr<ZQVTitleAndContentViewSecond>& accountTF() const { return accountTF_; }
  const std::shared_ptr<ZQVTitleAndContentViewSecond>& validationTF() const { return validationTF_; }
  const std::shared_ptr<ui::ImageView>& validationImageView() const { return validationImageView_; }
  const std::shared_ptr<ui::Button>& refreshImageBtn() const { return refreshImageBtn_; }
  const std::shared_ptr<ui::Button>& goNext() const { return goNext_; }
  const std::shared_ptr<ui::Label>& problemNumber() const { return problemNumber_; }
  // Over the help-line number: calls customer service.
  const std::shared_ptr<ui::Button>& problemButton() const { return problemButton_; }
  const std::string& receiveRealNamel() const { return receiveRealNamel_; }
  const std::string& receiveAccount() const { return receiveAccount_; }
  const std::string& receiveMobile() const { return receiveMobile_; }
  // Whether a code or look-up request is on its way (a second press meanwhile does nothing).
  bool isSubmitting() const { return submitting_; }

 private:
  void createSubviews();
  double createIntro(double top);
  void createProblemView(double top);
  void setNextEnabled(bool enabled);
  void showCaptcha(const std::string& url);

  void getImageCodeSucceed(const sys::Json& reply);
  void getImageCodeFail(const sys::Error& error);
  void getValidationCodeSucceed(const sys::Json& reply);
  void getValidationCodeFail(const sys::Error& error);
  void getReceivePhoneNumberSucceed(const sys::Json& reply);
  void getReceivePhoneNumberFail(const sys::Error& error, const sys::Json& reply);
  void getCodeSucceed(const sys::Json& reply);
  void getCodeFail(const sys::Error& error);

  int pageType_ = 0;
  std::string userType_, phoneNumber_, dataOrigin_, openid_, stuaccount_, stupassword_;
  std::string receiveRealNamel_, receiveAccount_, receiveMobile_;
  bool submitting_ = false;

  std::shared_ptr<ZQVGetImageCodeRequest> getImageCodeRequest_;
  std::shared_ptr<ZQVGetReceivePhoneNumber> getReceivePhoneNumber_;
  std::shared_ptr<ZQVGetCodeRequest> getCodeRequest_;
  std::shared_ptr<net::HttpOperation> captchaLoad_;

  std::shared_ptr<ZQVTitleAndContentViewSecond> accountTF_, validationTF_;
  std::shared_ptr<ui::ImageView> validationImageView_;
  std::shared_ptr<ui::Button> refreshImageBtn_, goNext_, problemButton_;
  std::shared_ptr<ui::View> problemView_;
  std::shared_ptr<ui::Label> problemText_, problemNumber_;
};
