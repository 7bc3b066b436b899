#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"

namespace sys {
struct Error;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class ZQVLoginRequest;
class ZQVLoginUserInfoModel;
class ZQVUserInfoModel;

// "已注册": the phone a parent has just verified already signs in an existing account. The page
// shows that account and offers to sign in to it at once, then goes on with the road (relation
// choice for a student's parent, children to bind, the main screen or the success page). The page
// is where the phone's owner learns the password the service gave that account: it shows it as
// the service sent it, and signs in with the digest that came with it.
class ZQVRegisterAccountExistingViewController : public BaseViewController {
 public:
  ZQVRegisterAccountExistingViewController();
  ~ZQVRegisterAccountExistingViewController() override;

  // The account, with the password the service gave it in plain text.
  const std::shared_ptr<ZQVLoginUserInfoModel>& userInfoModel() const { return userInfoModel_; }
  void setUserInfoModel(std::shared_ptr<ZQVLoginUserInfoModel> model);
  const std::vector<std::shared_ptr<ZQVUserInfoModel>>& childs() const { return childs_; }
  void setChilds(std::vector<std::shared_ptr<ZQVUserInfoModel>> childs) { childs_ = std::move(childs); }
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::string& stuaccount() const { return stuaccount_; }
  void setStuaccount(const std::string& account) { stuaccount_ = account; }
  const std::string& stupassword() const { return stupassword_; }
  void setStupassword(const std::string& password) { stupassword_ = password; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void leftItemAction() override;

  void loginButtonClick();
  void othenloginButtonClick();

  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& accountLabel() const { return accountLabel_; }
  const std::shared_ptr<ui::Label>& passWordLable() const { return passWordLable_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Button>& othenloginButton() const { return othenloginButton_; }
  bool isSigningIn() const { return signingIn_; }

 private:
  void buildViews();
  void loginSucceed(const sys::Json& reply);
  void goOn();

  std::shared_ptr<ZQVLoginUserInfoModel> userInfoModel_;
  std::vector<std::shared_ptr<ZQVUserInfoModel>> childs_;
  int pageType_ = 0;
  std::string stuaccount_, stupassword_;
  bool signingIn_ = false;

  std::shared_ptr<ZQVLoginRequest> loginRequset_;
  std::shared_ptr<ui::View> userBgView_;
  std::shared_ptr<ui::Label> explainLabel_, accountLabel_, passWordTitleLable_, passWordLable_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Button> loginButton_, othenloginButton_;
};
