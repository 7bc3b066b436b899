#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace kits {
struct SocialAccount;
}
namespace ui {
class Button;
class Control;
class Label;
class ViewController;
}  // namespace ui

// Hears which platform of the social row was tapped.
class ZQVSocialLoginViewDelegate {
 public:
  virtual ~ZQVSocialLoginViewDelegate() = default;
  virtual void socialLoginViewClick(const std::string& name) = 0;
};

// The share wrapper's calls that social sign-in makes. The app shell registers them at start-up
// (accounts never include the app shell's headers); an empty member does nothing.
struct SocialLoginCalls {
  // Called only when the platform authorised the parent.
  using LoginBlock = std::function<void(const kits::SocialAccount& account)>;
  using Login = std::function<void(const std::shared_ptr<ui::ViewController>& presenting, LoginBlock block)>;

  std::function<void(const std::string& url)> SocialKitConfiguration;
  Login qqLogin;
  Login wxLogin;
  Login sinaLogin;
};

void setSocialLoginCalls(SocialLoginCalls calls);
const SocialLoginCalls& socialLoginCalls();

// The row of social sign-in buttons under "其他登录方式" at the bottom of the sign-in screen:
// WeChat (when its app is installed) and QQ. It only reports which one was tapped.
class ZQVSocialLoginView : public ui::View {
 public:
  // The platform's picture, analytics event and the server's data origin ("" for unknown names).
  struct Platform {
    std::string name;
    std::string picture;
    std::string event;
    std::string dataOrigin;
  };
  static const Platform* platformNamed(const std::string& name);
  // The sign-in screen makes the row this high and as wide as the screen; on 667- and 736-point
  // screens its buttons reach its bottom.
  static constexpr double kRowHeight = 88;

  // Configures the share kit with the API host in use and builds the buttons.
  static std::shared_ptr<ZQVSocialLoginView> initWithFrame(const ui::Rect& frame);

  const std::vector<std::string>& snsNames() const { return snsNames_; }
  void setDelegate(std::weak_ptr<ZQVSocialLoginViewDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  void showSocialView();
  void onClick(ui::Control& button);
  const char* className() const override { return "ZQVSocialLoginView"; }

 private:
  std::vector<std::string> snsNames_;
  std::weak_ptr<ZQVSocialLoginViewDelegate> delegate_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  std::shared_ptr<ui::Label> titleLabel_;
};
