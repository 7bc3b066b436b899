/*
 * Lays out a sign-in prompt that covers a screen and passes a press of its button to a stored
 * closure. loginView ties this together: it takes the caller's prompt down, asks
 * ZQVUserInformation who is signed in, and puts the prompt up again only when nobody is.
 * initWithFrame stores the closure and then builds the page, whose parts are stacked in one box
 * that is centred last.
 */
#include "accounts/screens/ZQVPromptLoginView.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVCustomExtra.h"
#include "settings/ZQVSettingViewCtrl.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

using namespace accountstyle;

namespace {

const ui::Color kPageGrey = ui::Color::rgb256(241, 241, 241);

}  // namespace

std::shared_ptr<ZQVPromptLoginView> ZQVPromptLoginView::initWithFrame(const ui::Rect& frame,
                                                                      std::function<void()> loadingBlock) {
  auto view = std::make_shared<ZQVPromptLoginView>();
  view->setFrame(frame);
  view->block_ = std::move(loadingBlock);
  view->creationView();
  return view;
}

void ZQVPromptLoginView::creationView() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight() - 64;
  setFrame(ui::Rect(0, 0, width, height));
  setBackgroundColor(kPageGrey);

  contentBox_ = std::make_shared<ui::View>();
  contentBox_->setBackgroundColor(kPageGrey);
  addSubview(contentBox_);

  auto picture = ui::Image::named("login_noAccount");
  // The 120 by 120 fallback keeps the stack in shape when the picture isn't found: the label then
  // starts at 145 and the button runs from 190 to 230.
  const ui::Size pictureSize = picture ? picture->size() : ui::Size{120, 120};
  pictureView_ = std::make_shared<ui::ImageView>(
      ui::Rect((width - pictureSize.width) / 2, 0, pictureSize.width, pictureSize.height));
  pictureView_->setImage(picture);
  contentBox_->addSubview(pictureView_);

  promptLabel_ = std::make_shared<ui::Label>(ui::Rect(0, pictureView_->frame().maxY() + 25, width, 20));
  promptLabel_->setText("你还没有登录");
  promptLabel_->setTextAlignment(ui::TextAlignment::Center);
  promptLabel_->setTextColor(kGrey);
  promptLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14)));
  contentBox_->addSubview(promptLabel_);

  loginButton_ = std::make_shared<ui::Button>(ui::Rect((width - 120) / 2, promptLabel_->frame().maxY() + 25, 120, 40));
  loginButton_->setTitle("登录/注册");
  loginButton_->setTitleColor(ui::Color::white());
  loginButton_->setBackgroundColor(kThemeGreen);
  loginButton_->setCornerRadius(3);
  loginButton_->addTarget(self<ZQVPromptLoginView>(), &ZQVPromptLoginView::goLogin, ui::ControlEvent::TouchUpInside);
  contentBox_->addSubview(loginButton_);

  // The box can be centred only after its last child is placed. With a height of 603 and a box of
  // 230 it starts at (603 - 230) / 2 - 20 = 166.5.
  const double boxHeight = loginButton_->frame().maxY();
  contentBox_->setFrame(ui::Rect(0, (height - boxHeight) / 2 - 20, width, boxHeight));
}

void ZQVPromptLoginView::goLogin() {
  if (block_) block_();
}

void ZQVPromptLoginView::loginView(const std::shared_ptr<ui::ViewController>& screen,
                                   std::shared_ptr<ZQVPromptLoginView>& prompt) {
  // Removing first covers every outcome, so a null screen or a signed-in user leaves no prompt up.
  // The caller's variable keeps the view for reuse.
  if (prompt) prompt->removeFromSuperview();
  auto user = ZQVUserInformation::loginUser();
  if (!screen || (user && !str(user->userId).empty())) return;
  if (!prompt) {
    // The screen's view will hold the prompt and the prompt holds this closure, so a strong
    // pointer here would keep the screen alive in a circle.
    std::weak_ptr<ui::ViewController> weak = screen;
    prompt = initWithFrame(screen->view()->bounds(), [weak] {
      if (auto presenting = weak.lock()) ZQVSettingViewCtrl::goLoginView(presenting);
    });
  }
  screen->view()->addSubview(prompt);
}
