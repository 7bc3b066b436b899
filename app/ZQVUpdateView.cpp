/*
 * Prompts the user to update, either through an alert (style 1) or through a full-screen overlay
 * with a picture and a button (style 2). One shared object, held by a static slot, carries the
 * completion, style and update info from the show call to the later tap. Agreeing in either form
 * calls the completion with 1 and leaves the object in place, while cancelling the alert dismisses
 * it without calling the completion. Dismissal empties the slot, so the next show starts with a
 * fresh object.
 */
#include "app/ZQVUpdateView.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ZQVUpdateView>& slot() {
  static std::shared_ptr<ZQVUpdateView> shared;
  return shared;
}

// Heights are matched exactly, so any value not listed, larger or smaller, gets the last picture.
// buttonFrame tests the same heights and has to stay in step with this.
const char* pictureForScreen(double height) {
  if (height == 736) return "ForceUpdateView_6p";
  if (height == 667) return "ForceUpdateView_6";
  if (height == 568) return "ForceUpdateView_5";
  return "ForceUpdateView_4";
}

// The button's frame for a view of width w and height h on a screen of that height.
ui::Rect buttonFrame(double screenHeight, double w, double h) {
  // The side inset is taken off the width twice to centre the button, and y counts up from the
  // bottom edge: w = 414 and h = 736 give x 44, y 561, width 326, height 57.
  if (screenHeight == 736) return {44, h - 118 - 57, w - 88, 57};
  if (screenHeight == 667) return {40, h - 104 - 47, w - 80, 47};
  if (screenHeight == 568) return {32, h - 100 - 46, w - 64, 46};
  return {32, h - 98 - 44, w - 64, 44};
}

std::shared_ptr<ui::Window> keyWindow() {
  auto window = ui::Application::shared()->keyWindow();
  return window ? window : ui::Window::keyWindow();
}

}  // namespace

std::shared_ptr<ZQVUpdateView> ZQVUpdateView::sharedUpdateView() {
  if (!slot()) slot() = std::make_shared<ZQVUpdateView>();
  return slot();
}

// Gives up the slot's reference without fading or removing an overlay that is on screen; dismiss()
// does that.
void ZQVUpdateView::resetShared() { slot().reset(); }

std::shared_ptr<ZQVUpdateView> ZQVUpdateView::showUpdateViewWithStyle(long style, const sys::Json& updateInfo,
                                                                      Completion completion) {
  auto app = ui::Application::shared();
  app->setApplicationIconBadgeNumber(1);
  // Going through 1 first makes the 0 a real change even when no badge was showing.
  app->setApplicationIconBadgeNumber(0);
  app->cancelAllLocalNotifications();

  auto shared = sharedUpdateView();
  // A repeated call reuses the shared object, so its completion replaces the earlier one. A style
  // other than 1 or 2 is stored but shows nothing.
  shared->completion_ = std::move(completion);
  shared->currentStyle_ = style;
  shared->updateInfo_ = updateInfo;
  if (style == 1) {
    shared->showAlertView();
  } else if (style == 2) {
    shared->addBackgroundImage();
    shared->showInWindow();
  }
  return shared;
}

void ZQVUpdateView::loadView() {
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  overlay->setUserInteractionEnabled(true);
  setView(overlay);
}

void ZQVUpdateView::showAlertView() {
  auto alert = std::make_shared<ui::AlertView>("", "你的当前版本过低，请升级后使用",
                                               std::static_pointer_cast<ui::AlertViewDelegate>(sharedUpdateView()),
                                               "取消", std::vector<std::string>{"确定"});
  // Asked at start-up, while the start page gives way to the main screen.
  alert->setOutlivesScreen(true);
  alert->show();
}

void ZQVUpdateView::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
  if (buttonIndex == 0) {
    dismiss();
  } else if (buttonIndex == 1 && completion_) {
    completion_(1);
  }
}

void ZQVUpdateView::addBackgroundImage() {
  auto overlay = view();
  overlay->setBackgroundColor(ui::Color::white(0.1, 0.7));
  // The picture is added once per object, however often style 2 is shown.
  if (imageView_) return;
  auto picture = ui::Image::named(pictureForScreen(sys::Device::screenHeight()));
  auto imageView = std::make_shared<ui::ImageView>(picture);
  // Without a picture the frame shrinks to zero size at the centre, and the button is still added
  // later.
  const ui::Size size = picture ? picture->size() : ui::Size{0, 0};
  imageView->setFrame(ui::Rect((overlay->bounds().width() - size.width) / 2,
                               (overlay->bounds().height() - size.height) / 2, size.width, size.height));
  imageView->setBackgroundColor(ui::Color::clear());
  imageView->setUserInteractionEnabled(true);
  overlay->addSubview(imageView);
  imageView_ = imageView;
}

void ZQVUpdateView::showInWindow() {
  auto window = keyWindow();
  if (!window) return;
  auto overlay = view();
  if (overlay->superview().get() != window.get()) {
    window->addSubview(overlay);
    window->bringSubviewToFront(overlay);
  }
  addUpdateButton();
}

void ZQVUpdateView::addUpdateButton() {
  auto overlay = view();
  // Tag 1 both marks the button as already present and selects the update branch in btnAction.
  if (overlay->viewWithTag(1)) return;
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setTitle("立即更新");
  button->setTitleColor(ui::Color::white());
  button->setBackgroundColor(ui::Color::rgb256(99, 163, 9));
  button->setAlpha(1);
  button->setCornerRadius(5);
  button->setTag(1);
  button->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(19, 18, 17, 17)));
  button->setFrame(buttonFrame(sys::Device::screenHeight(), overlay->bounds().width(), overlay->bounds().height()));
  // The button sits inside this object's own view, so a strong capture would keep both alive in a
  // cycle.
  std::weak_ptr<ZQVUpdateView> weak = std::static_pointer_cast<ZQVUpdateView>(shared_from_this());
  button->addAction(
      [weak](ui::Control& control) {
        if (auto self = weak.lock()) self->btnAction(int(control.tag()));
      },
      ui::ControlEvent::TouchUpInside);
  overlay->addSubview(button);
}

void ZQVUpdateView::btnAction(int tag) {
  if (tag == 1) {
    if (completion_) completion_(1);
  } else if (tag == 2) {
    dismiss();
  }
}

void ZQVUpdateView::dismiss() {
  // Taken before the slot is cleared, since the slot may hold the last other reference; the
  // completion block then keeps the object alive until the fade ends.
  auto self = std::static_pointer_cast<ZQVUpdateView>(shared_from_this());
  // An object that has already been replaced must not clear its successor's slot.
  if (slot() == self) slot().reset();
  // After an alert alone the view was never loaded, and calling view() here would create it just
  // to fade it out.
  if (!isViewLoaded()) return;
  auto overlay = view();
  ui::View::animateWithDuration(
      0.25, [overlay] { overlay->setAlpha(0); }, [overlay, self](bool) { overlay->removeFromSuperview(); });
}
