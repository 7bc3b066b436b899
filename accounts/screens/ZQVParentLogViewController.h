#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/screens/ZQVSocialLoginView.h"
#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"

namespace kits {
struct SocialAccount;
}
namespace sys {
struct Error;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class BMNetWorkBase;
class ZQVLoginRequest;
class ZQVLoginUserInfoModel;

// Where a sign-in leads on to a screen of another account road.
struct AccountRoad {
  enum class Kind { PatriarchAccountList, GetAccountWithImage };
  Kind kind = Kind::GetAccountWithImage;
  int pageType = 0;  // for the account look-up: 1 register, 2 bind a phone, 5 parent account of a student, 6 recovery
  std::string userType;
  std::string phoneNumber;
  std::string stuaccount;   // the fields as typed, for a student's road
  std::string stupassword;
  std::vector<std::shared_ptr<ZQVLoginUserInfoModel>> dataSource;  // a student's parent accounts
  // Registration after a social sign-in the server did not know: the platform's data origin and
  // its user id, which the new account gets as its open id. Both nothing otherwise.
  std::optional<std::string> dataOrigin;
  std::optional<std::string> openid;
};

// The screen on which a parent signs in with an account and a password. After a sign-in it leads a
// student's account to its parent accounts, an account without a phone to phone binding, a parent
// with a child in a class to the main screen and any other parent to the success page.
class ZQVParentLogViewController : public BaseViewController,
                                   public ui::TextFieldDelegate,
                                   public ui::AlertViewDelegate,
                                   public ZQVSocialLoginViewDelegate {
 public:
  static constexpr long kLikeAccountAlertTag = 11101;

  ZQVParentLogViewController();
  ~ZQVParentLogViewController() override;

  // Who opens the screens of the account roads that start here.
  using RoadOpener = std::function<void(ZQVParentLogViewController& from, const AccountRoad& road)>;
  static void setRoadOpener(RoadOpener opener);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  // --- Actions ---
  void logBtnClick();
  void log();
  void registerBtnClick();
  void forgetPassWord();
  void downAppCilck();
  void leftItemAction() override;
  void loginLogOut();

  // --- Delegates ---
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

  // --- Social sign-in ---
  // Starts the platform's authorisation; nothing while a sign-in is in flight.
  void socialLoginViewClick(const std::string& name) override;
  // Sends the authorised account's open id; a record arriving while a sign-in is in flight is dropped.
  void socialLoginQue(const kits::SocialAccount& account, const std::string& dataOrigin);
  void socialLoginSucceed(const sys::Json& reply);
  // Registration; a data origin and open id carry a social account there.
  void registerGoPage(const std::optional<std::string>& dataOrigin, const std::optional<std::string>& openId);

  // --- Views ---
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& icon_image() const { return iconImage_; }
  const std::shared_ptr<ui::View>& loginBgView() const { return loginBgView_; }
  const std::shared_ptr<ui::View>& accountBgView() const { return accountBgView_; }
  const std::shared_ptr<ui::ImageView>& accountImageView() const { return accountImageView_; }
  const std::shared_ptr<ui::TextField>& tf_Account() const { return tfAccount_; }
  const std::shared_ptr<ui::View>& secrectBgView() const { return secrectBgView_; }
  const std::shared_ptr<ui::ImageView>& secrectImageView() const { return secrectImageView_; }
  const std::shared_ptr<ui::TextField>& tf_Secrect() const { return tfSecrect_; }
  const std::shared_ptr<ui::Button>& logBtn() const { return logBtn_; }
  const std::shared_ptr<ui::Button>& registerBtn() const { return registerBtn_; }
  const std::shared_ptr<ui::Button>& forgetPassWordBtn() const { return forgetPassWordBtn_; }
  const std::shared_ptr<ui::View>& socialLoginBgView() const { return socialLoginBgView_; }
  const std::shared_ptr<ZQVSocialLoginView>& socialLoginView() const { return socialLoginView_; }
  const std::shared_ptr<ui::View>& botView() const { return botView_; }
  const std::shared_ptr<ui::Label>& downAppLabel() const { return downAppLabel_; }
  const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }

  // --- State ---
  bool isloginQue() const { return isloginQue_; }
  bool accountFlag() const { return accountFlag_; }
  bool secFlag() const { return secFlag_; }
  const std::string& likeAccount() const { return likeAccount_; }

 private:
  void buildViews();
  void showPointView();
  void showSubViewStyle();
  void restoreForm(bool animated);
  void showEditedBox();
  void loginSucceed(const sys::Json& reply, const std::string& account, const std::string& passwordMd5);
  bool proposeLikeAccount(const sys::Json& reply);
  void loginFail(const sys::Error& error);
  void quePatriarchAccountList();
  void registerGAccount();
  void goAddPhoneNumber();
  void loginSucceedGoPage();
  void openRoad(const AccountRoad& road);

  std::shared_ptr<ui::View> bgView_, loginBgView_, accountBgView_, secrectBgView_, registerBgView_;
  std::shared_ptr<ui::View> socialLoginBgView_, botView_;
  std::shared_ptr<ZQVSocialLoginView> socialLoginView_;
  std::shared_ptr<ui::ImageView> iconImage_, accountImageView_, secrectImageView_;
  std::shared_ptr<ui::TextField> tfAccount_, tfSecrect_;
  std::shared_ptr<ui::Button> logBtn_, registerBtn_, forgetPassWordBtn_, downAppButton_, closeBtn_;
  std::shared_ptr<ui::Label> downAppLabel_, zorviLabel_;
  std::shared_ptr<ui::AlertView> alert_;
  bool isloginQue_ = false;
  bool accountFlag_ = false;
  bool secFlag_ = false;
  std::string likeAccount_;
  std::shared_ptr<ZQVLoginRequest> loginRequset_;
  std::shared_ptr<BMNetWorkBase> listRequest_;
};
