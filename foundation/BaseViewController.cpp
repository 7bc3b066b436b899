/*
 * Gives a screen its common parts: title and bar items, keyboard handling, waits, notices,
 * transitions and bar colour. Title and items are plain subviews of the navigation controller's
 * bar, which the screens on that controller share, so they are found and removed by tag. A setter
 * typically takes out the view with its tag, builds its own view once, keeps it in a member and
 * adds it again on later calls. viewWillAppear() clears tagged views, so a screen puts up its
 * title and items after the base's call. Leaving by the back item runs removeViewAddData() and
 * then pops.
 */
#include "foundation/BaseViewController.h"

#include <algorithm>

#include "foundation/FoundationHooks.h"
#include "foundation/MessageLayout.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVStringUtil.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Responder.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

// The back item's text when backTitle_ is empty, and the measure its width and the title's margins
// are worked out from.
const char* const kBack = "返回";

double screenWidth() { return sys::Device::screenWidth(); }

double textWidth(const std::string& text, const ui::Font& font, ui::Size box) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, box).width;
}

// Removes one view at most. Returning right after the removal also ends the loop over a list that
// has just changed.
void removeFirstWithTag(const std::shared_ptr<ui::NavigationBar>& bar, long tag) {
  if (!bar) return;
  for (auto& view : bar->subviews()) {
    if (view->tag() == tag) {
      auto keep = view;  // the list changes under us
      keep->removeFromSuperview();
      return;
    }
  }
}

std::shared_ptr<ui::View> firstWithTag(const std::shared_ptr<ui::NavigationBar>& bar, long tag) {
  if (!bar) return nullptr;
  for (auto& view : bar->subviews())
    if (view->tag() == tag) return view;
  return nullptr;
}

// Works on the controller at the top of the stack, which need not be the screen making the call.
// Both the left item and the back button go, so that nothing of the platform's shows beside the
// tagged view.
void hideBackButtonOf(const std::shared_ptr<ui::NavigationController>& nav) {
  if (!nav) return;
  if (auto top = nav->topViewController()) {
    top->navigationItem()->setLeftBarButtonItem(nullptr);
    top->navigationItem()->setHidesBackButton(true);
  }
}

}  // namespace

BaseViewController::BaseViewController() = default;
BaseViewController::~BaseViewController() = default;

ui::Font BaseViewController::titleFont() { return ui::Font::systemFont(layoutL(19, 18, 17, 17)); }
ui::Font BaseViewController::itemFont() { return ui::Font::systemFont(layoutL(17, 17, 16, 16)); }
ui::Font BaseViewController::subTitleFont() { return ui::Font::systemFont(layoutL(11, 11, 10, 10)); }

// Null for a screen outside a navigation controller; the tag helpers accept that, so the setters
// need no check before they remove a view.
std::shared_ptr<ui::NavigationBar> BaseViewController::bar() const {
  auto nav = navigationController();
  return nav ? nav->navigationBar() : nullptr;
}

void BaseViewController::hideTopItemBackButton() { hideBackButtonOf(navigationController()); }

// --- Life cycle ---

void BaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  cStatusBarStyle_ = 1;
  // A swipe back would pop the screen without going through leftBackNavBar() and its cleanup.
  // gestureRecognizerWithOpen() allows it again.
  gestureRecognizerWithClose();
  auto v = view();
  v->setFrame({0, 0, screenWidth(), v->frame().height()});
  v->setBackgroundColor(backgroundGrey());
  if (auto app = ui::Application::shared()) appDel_ = app->delegate();
}

std::shared_ptr<ui::View> BaseViewController::exView() {
  // Falls back to the screen's own view on first use; a view already held in exView_ is kept.
  if (!exView_) exView_ = view();
  return exView_;
}

// The tap recognizer is on the view just while the keyboard is up: the show notification adds it,
// the hide notification takes it off, and at other times taps reach the content without it.
void BaseViewController::setupForDismissKeyboard() {
  auto me = self<BaseViewController>();
  std::weak_ptr<BaseViewController> weak = me;
  auto& center = sys::NotificationCenter::defaultCenter();
  center.addObserver(me, ui::Keyboard::WillShowNotification, [weak](const sys::Notification&) {
    auto self = weak.lock();
    // The show notification can come again while the keyboard is already up; the recognizer made
    // the first time then stays the only one.
    if (!self || self->dismissKeyboardTap_) return;
    // The screen holds the recognizer and the recognizer holds this function, so a strong pointer
    // here would keep the screen alive.
    self->dismissKeyboardTap_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
      if (auto screen = weak.lock()) screen->tapAnywhereToDismissKeyboard(tap);
    });
    self->view()->addGestureRecognizer(self->dismissKeyboardTap_);
  });
  center.addObserver(me, ui::Keyboard::WillHideNotification, [weak](const sys::Notification&) {
    auto self = weak.lock();
    if (!self || !self->dismissKeyboardTap_) return;
    self->view()->removeGestureRecognizer(self->dismissKeyboardTap_);
    self->dismissKeyboardTap_.reset();
  });
}

void BaseViewController::tapAnywhereToDismissKeyboard(ui::GestureRecognizer&) { view()->endEditing(true); }

void BaseViewController::liftEditedFieldAboveKeyboard() {
  // A second call changes nothing; registering again would run each handler twice for one
  // notification.
  if (!keyboardLiftObservers_.empty()) return;
  std::weak_ptr<BaseViewController> weak = self<BaseViewController>();
  auto& center = sys::NotificationCenter::defaultCenter();
  auto shows = [weak](const sys::Notification& n) {
    if (auto screen = weak.lock()) screen->liftEditedField(ui::KeyboardInfo::from(n).frameEnd);
  };
  // Moving from one field to the next keeps the keyboard up: no show is posted, the new field
  // says it began.
  auto begins = [weak](const sys::Notification&) {
    auto screen = weak.lock();
    // When the first field begins editing the keyboard may not be up yet. That case is left to the
    // show notification, which brings the frame the keyboard will have.
    if (screen && ui::Keyboard::shared().isVisible()) screen->liftEditedField(ui::Keyboard::shared().frame());
  };
  auto hides = [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->setKeyboardLift(0);
  };
  keyboardLiftObservers_ = {center.addObserverForName(ui::Keyboard::WillShowNotification, nullptr, shows),
                            center.addObserverForName(ui::TextField::TextDidBeginEditingNotification, nullptr, begins),
                            center.addObserverForName(ui::TextView::TextDidBeginEditingNotification, nullptr, begins),
                            center.addObserverForName(ui::Keyboard::WillHideNotification, nullptr, hides)};
}

void BaseViewController::liftEditedField(const ui::Rect& keyboard) {
  // What a finger's breadth leaves between the field and the keyboard's top.
  constexpr double kClearance = 12;
  // The observers are not tied to one sender, so a screen hears of keyboards and fields that
  // belong to other screens. One outside a window has no position to compare with the keyboard,
  // and the check on the first responder below drops fields that are not in this view.
  if (!isViewLoaded() || !view()->window()) return;
  auto field = std::dynamic_pointer_cast<ui::View>(ui::Responder::currentFirstResponder());
  if (!field || !field->isDescendantOf(view().get())) return;
  // Where the field ends with the content where it was laid out.
  const double fieldBottom = field->convertRect(field->bounds(), nullptr).maxY() + keyboardLift_;
  // With the keyboard's top at 409, a field ending at 500 needs 500 + 12 - 409 = 103. If the next
  // field then appears at 380, its unlifted end is 483 and the lift becomes 86. Without adding the
  // current lift back the result would be 0, and the field would drop behind the keyboard.
  setKeyboardLift(std::max(0.0, fieldBottom + kClearance - keyboard.minY()));
}

void BaseViewController::setKeyboardLift(double lift) {
  if (lift == keyboardLift_ || !isViewLoaded()) return;
  // Stored at once rather than when the animation ends, so a field that begins editing during the
  // animation is measured against the lift being moved to.
  keyboardLift_ = lift;
  ui::View::animateWithDuration(ui::Keyboard::kAnimationDuration, [v = view(), lift] {
    const ui::Rect bounds = v->bounds();
    // Shifting the origin of the bounds moves all the content up together and leaves the view's
    // frame and its subviews' frames as they were laid out.
    v->setBounds({bounds.x(), lift, bounds.width(), bounds.height()});
  });
}

void BaseViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The bar may still carry views from the screen shown before. A subclass that adds its title or
  // items before calling this loses them from the bar again.
  clearTopButton();
  bringUpdateViewToFront();
}

ui::StatusBarStyle BaseViewController::preferredStatusBarStyle() const {
  return cStatusBarStyle_ == 1 ? ui::StatusBarStyle::LightContent : ui::StatusBarStyle::Default;
}

void BaseViewController::bringUpdateViewToFront() {
  // Asked for again at each appearance until the hook delivers a view, then kept. The hook may be
  // unset, hence the test before the call.
  if (!updateView_ && foundationHooks().sharedUpdateView) updateView_ = foundationHooks().sharedUpdateView();
  auto window = ui::Application::shared()->keyWindow();
  if (!window) window = ui::Window::keyWindow();
  if (!updateView_ || !window) return;
  if (!updateView_->hasUpdateInfo() || updateView_->currentStyle() != 2) return;
  auto view = updateView_->updateView();
  if (!view) return;
  // Already in this window, the view only has to come to the front; otherwise adding it makes it
  // the last subview, which is the front as well.
  if (view->superview().get() == window.get())
    window->bringSubviewToFront(view);
  else
    window->addSubview(view);
}

// --- Title ---

void BaseViewController::setNavBarWithTitle(const std::string& title) { setNavBarWithTitle(title, "", 0); }

void BaseViewController::setNavBarWithTitle(const std::string& title, const std::string& subTitle) {
  setNavBarWithTitle(title, subTitle, 0);
}

void BaseViewController::setNavBarWithTitle(const std::string& title, const std::string& subTitleText, double titleWidth) {
  auto navBar = bar();
  removeFirstWithTag(navBar, kTitleTag);
  removeFirstWithTag(navBar, kSubTitleTag);
  navTitle_ = title;
  navSubTitle_ = subTitleText;
  // Both labels are already off the bar here, so an empty title clears the title area, and a
  // subtitle passed along with it is not shown.
  if (title.empty()) return;

  // The labels are made once; every call sets what they say and where they stand.
  if (!nTitle_) {
    nTitle_ = std::make_shared<ui::Label>();
    nTitle_->setTag(kTitleTag);
    nTitle_->setBackgroundColor(ui::Color::clear());
    nTitle_->setFont(titleFont());
    nTitle_->setTextAlignment(ui::TextAlignment::Center);
    nTitle_->setTextColor(ui::Color::white());
  }
  nTitle_->setText(title);
  // A given width is centred: 200 on a screen of 375 starts at 87.5. With 0, the branch below
  // derives the width from the back text.
  if (titleWidth != 0) {
    nTitle_->setFrame({(screenWidth() - titleWidth) / 2, 0, titleWidth, 44});
  } else {
    // The same margin on both sides keeps the title centred and clear of the back item: a text 34
    // wide gives 64, which leaves 247 of 375. The back text is measured whichever left item is on
    // the bar.
    double m = textWidth(backTitle_.empty() ? kBack : backTitle_, itemFont(), {100, 25}) + 30;
    nTitle_->setFrame({m, 0, screenWidth() - 2 * m, 44});
  }
  if (!subTitleText.empty()) {
    if (!subTitle_) {
      subTitle_ = std::make_shared<ui::Label>();
      subTitle_->setTag(kSubTitleTag);
      subTitle_->setBackgroundColor(ui::Color::clear());
      subTitle_->setFont(subTitleFont());
      subTitle_->setTextAlignment(ui::TextAlignment::Center);
      subTitle_->setTextColor(ui::Color::white());
    }
    subTitle_->setText(subTitleText);
    auto f = nTitle_->frame();
    // The title moves up to make room for the second row, at 2 to 26 with the subtitle at 24 to
    // 42. As its frame is set anew on every call with a title, a later call without a subtitle
    // gets the full 44 back.
    nTitle_->setFrame({f.x(), 2, f.width(), 24});
    subTitle_->setFrame({f.x(), 24, f.width(), 18});
  }
  if (navBar) {
    navBar->addSubview(nTitle_);
    if (!subTitleText.empty()) navBar->addSubview(subTitle_);
  }
  // The platform draws no title of its own.
  if (auto nav = navigationController())
    if (auto top = nav->topViewController()) {
      auto empty = std::make_shared<ui::Label>(ui::Rect(0, 0, 0, 0));
      empty->setHidden(true);
      top->navigationItem()->setTitleView(empty);
    }
}

// --- Items ---

void BaseViewController::setNavBarBackItem() {
  auto navBar = bar();
  removeFirstWithTag(navBar, kLeftTag);
  // nLeftView_ is shared with setMeBarLeft() and the web picture item. Whichever is made first
  // stays in the member, and later calls put that same view back, so a change to backTitle_ after
  // this point does not alter the item.
  if (!nLeftView_) {
    if (backTitle_.empty()) backTitle_ = kBack;
    // The default text always comes to 60, whatever the font, and a longer one adds just its
    // excess: if the default measures 34 and the text 80, the item is 80 + 60 - 34 = 106 wide.
    double L = textWidth(backTitle_, itemFont(), {100, 25}) + 60 - textWidth(kBack, itemFont(), {40, 25});
    nLeftView_ = std::make_shared<ui::View>(ui::Rect(10, 0, L, 44));
    nLeftView_->setTag(kLeftTag);
    auto picture = ui::Image::named("top_back_image");
    // Without the picture its size counts as empty, and the label moves left to start at 5.
    ui::Size ps = picture ? picture->size() : ui::Size{};
    auto pictureView = std::make_shared<ui::ImageView>(ui::Rect(0, (44 - ps.height) / 2, ps.width, ps.height));
    pictureView->setImage(picture);
    pictureView->setBackgroundColor(ui::Color::clear());
    nLeftView_->addSubview(pictureView);
    auto label = std::make_shared<ui::Label>(ui::Rect(ps.width + 5, 0, L - ps.width - 5, 44));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::white());
    label->setText(backTitle_);
    label->setFont(itemFont());
    nLeftView_->addSubview(label);
    // The clear button covers picture and label and is added last, so a touch anywhere on the item
    // reaches it.
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, L, 44));
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle("");
    // The screen owns the item, the item its button and the button this action; a weak pointer
    // keeps that chain from closing into a cycle.
    std::weak_ptr<BaseViewController> weak = self<BaseViewController>();
    button->addAction([weak](ui::Control&) { if (auto s = weak.lock()) s->leftBackNavBar(); }, ui::ControlEvent::TouchUpInside);
    nLeftView_->addSubview(button);
  }
  if (navBar) navBar->addSubview(nLeftView_);
  hideTopItemBackButton();
}

void BaseViewController::setMeBarLeft() {
  auto navBar = bar();
  removeFirstWithTag(navBar, kLeftTag);
  if (!nLeftView_) {
    auto picture = ui::Image::named("top_me_left_icon");
    ui::Size ps = picture ? picture->size() : ui::Size{};
    double pw = ps.width, ph = ps.height;
    nLeftView_ = std::make_shared<ui::View>(ui::Rect(10, 0, pw, 44));
    nLeftView_->setTag(kLeftTag);
    auto pictureView = std::make_shared<ui::ImageView>(ui::Rect(0, (44 - ph) / 2, pw, ph));
    pictureView->setImage(picture);
    pictureView->setBackgroundColor(ui::Color::clear());
    nLeftView_->addSubview(pictureView);
    auto avatar = signedInAvatar();
    // Without an avatar the plain picture stays as it is. The check is made once, when the item is
    // built, so signing in later does not change an item already made.
    if (!avatar.empty()) {
      // The patch hides the right end of the picture, a strip as wide as the picture is high, and
      // the avatar goes there. For a picture of 50 by 30 it starts at 20 and is 30 wide.
      auto cover = std::make_shared<ui::View>(ui::Rect(pw - ph, 0, ph, 44));
      cover->setBackgroundColor(themeGreen());
      nLeftView_->addSubview(cover);
      ui::Rect circleFrame(pw - ph, (44 - ph) / 2, ph, ph);
      auto circle = std::make_shared<ui::View>(circleFrame);
      circle->setBackgroundColor(ui::Color::white(1, 0.4));
      circle->setCornerRadius(ph / 2);
      circle->setClipsToBounds(true);
      nLeftView_->addSubview(circle);
      // The picture is inset by 2 on each side, which leaves the translucent circle visible as a
      // ring: a circle of 30 holds a head of 26 with radius 13.
      auto head = std::make_shared<ui::ImageView>(ui::Rect(circleFrame.x() + 2, circleFrame.y() + 2, ph - 4, ph - 4));
      head->setCornerRadius((ph - 4) / 2);
      head->setClipsToBounds(true);
      setImageWithURL(head, avatar, ui::Image::named("chat_head_image"));
      nLeftView_->addSubview(head);
    }
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, pw, 44));
    button->setBackgroundColor(ui::Color::clear());
    button->setTitle("");
    std::weak_ptr<BaseViewController> weak = self<BaseViewController>();
    button->addAction([weak](ui::Control&) { if (auto s = weak.lock()) s->leftItemAction(); }, ui::ControlEvent::TouchUpInside);
    nLeftView_->addSubview(button);
  }
  if (navBar) navBar->addSubview(nLeftView_);
  hideTopItemBackButton();
}

// Left and right items differ in position and in the action they run. A text 34 wide makes a
// button of 54, which on a screen of 375 starts at 0 on the left or at 321 on the right.
std::shared_ptr<ui::Button> BaseViewController::makeTextItem(const std::string& text, long tag, bool right) {
  double w = textWidth(text, itemFont(), {100, 25}) + 20;
  auto button = std::make_shared<ui::Button>(ui::Rect(right ? screenWidth() - w : 0, 0, w, 44));
  button->setBackgroundColor(ui::Color::clear());
  button->setTitle(text);
  button->setTitleColor(ui::Color::white());
  button->titleLabel()->setFont(itemFont());
  button->setTag(tag);
  std::weak_ptr<BaseViewController> weak = self<BaseViewController>();
  button->addAction(
      [weak, right](ui::Control&) {
        if (auto s = weak.lock()) right ? s->rightItemAction() : s->leftItemAction();
      },
      ui::ControlEvent::TouchUpInside);
  return button;
}

std::shared_ptr<ui::Button> BaseViewController::makePictureItem(const ui::ImagePtr& image, long tag, bool right,
                                                                std::function<void()> action) {
  // A missing image still leaves a button 20 wide, so the item can be tapped.
  double w = (image ? image->size().width : 0) + 20;
  auto button = std::make_shared<ui::Button>(ui::Rect(right ? screenWidth() - w : 0, 0, w, 44));
  button->setBackgroundColor(ui::Color::clear());
  button->setImage(image, ui::ControlState::Normal);
  button->setImage(image, ui::ControlState::Highlighted);
  button->setTitleColor(ui::Color::white());
  button->titleLabel()->setFont(itemFont());
  button->setTag(tag);
  std::weak_ptr<BaseViewController> weak = self<BaseViewController>();
  button->addAction(
      [weak, right, action](ui::Control&) {
        // The screen is checked before the given action as well, so an action cannot run after its
        // screen is gone. The button keeps the action and the screen keeps the button, so an
        // action should not hold the screen strongly.
        auto s = weak.lock();
        if (!s) return;
        if (action) action();
        else if (right) s->rightItemAction();
        else s->leftItemAction();
      },
      ui::ControlEvent::TouchUpInside);
  return button;
}

std::shared_ptr<ui::View> BaseViewController::makeWebPictureItem(const std::string& url, const std::string& title,
                                                                 long tag, bool right, std::function<void()> action) {
  // On the right the item keeps a gap of 10 to the edge: on a screen of 375 it runs from 321 to
  // 365.
  auto container = std::make_shared<ui::View>(right ? ui::Rect(screenWidth() - 54, 0, 44, 44) : ui::Rect(0, 0, 44, 44));
  container->setBackgroundColor(ui::Color::clear());
  container->setTag(tag);
  auto picture = std::make_shared<ui::ImageView>(ui::Rect(10, 2, 25, 25));
  picture->setBackgroundColor(ui::Color::clear());
  picture->setClipsToBounds(true);
  picture->setCornerRadius(12.5);
  setImageWithURL(picture, url, ui::Image::named("chatListCellHead.png"));
  container->addSubview(picture);
  auto caption = std::make_shared<ui::Label>(ui::Rect(0, 44 - 15, 44, 12));
  caption->setBackgroundColor(ui::Color::clear());
  caption->setTextColor(ui::Color::white());
  caption->setTextAlignment(ui::TextAlignment::Center);
  caption->setFont(ui::Font::systemFont(10));
  caption->setText(title);
  container->addSubview(caption);
  // Lies over picture and caption so that both take the tap. With no action given the tap does
  // nothing; there is no fallback to leftItemAction() or rightItemAction() as in
  // makePictureItem().
  auto cover = std::make_shared<ui::View>(container->bounds());
  cover->setBackgroundColor(ui::Color::clear());
  cover->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([action](ui::GestureRecognizer&) {
    if (action) action();
  }));
  container->addSubview(cover);
  return container;
}

void BaseViewController::setNavBarLeftItemWithTitle(const std::string& text) {
  auto navBar = bar();
  removeFirstWithTag(navBar, kLeftTag);
  hideTopItemBackButton();
  if (!nLeftButton_) {
    // With no button made yet, an empty text just leaves the left side bare. Once a button exists
    // it is added again with the text it was made with.
    if (text.empty()) return;
    nLeftButton_ = makeTextItem(text, kLeftTag, false);
  }
  if (navBar) navBar->addSubview(nLeftButton_);
}

void BaseViewController::setNavBarLeftItemWithTitle(const std::string& text,
                                                    const std::shared_ptr<ui::NavigationController>& nav) {
  if (!nLeftButton_ && text.empty()) return;
  removeFirstWithTag(bar(), kLeftTag);
  if (!nLeftButton_) nLeftButton_ = makeTextItem(text, kLeftTag, false);
  if (nav) nav->navigationBar()->addSubview(nLeftButton_);
  hideBackButtonOf(nav);
}

void BaseViewController::setNavBarLeftItemWithImg(ui::ImagePtr image) { setNavBarLeftItemWithImg(std::move(image), nullptr); }

void BaseViewController::setNavBarLeftItemWithImg(ui::ImagePtr image, std::function<void()> action) {
  auto navBar = bar();
  removeFirstWithTag(navBar, kLeftTag);
  // Image and action count only when the button is first made; later calls put the existing button
  // back.
  if (!nLeftButton_) nLeftButton_ = makePictureItem(image, kLeftTag, false, std::move(action));
  if (navBar) navBar->addSubview(nLeftButton_);
  hideTopItemBackButton();
}

void BaseViewController::setNavBarLeftItemWithImgURL(const std::string& url, const std::string& title,
                                                     std::function<void()> action) {
  auto navBar = bar();
  removeFirstWithTag(navBar, kLeftTag);
  if (!nLeftView_) nLeftView_ = makeWebPictureItem(url, title, kLeftTag, false, std::move(action));
  if (navBar) navBar->addSubview(nLeftView_);
  hideTopItemBackButton();
}

void BaseViewController::setNavBarRightItemWithTitle(const std::string& text) {
  auto navBar = bar();
  removeFirstWithTag(navBar, kRightTag);
  // The old item is already removed, so an empty text is the way to clear the right side, even
  // when a button was made earlier.
  if (text.empty()) return;
  if (!nRightButton_) nRightButton_ = makeTextItem(text, kRightTag, true);
  if (navBar) navBar->addSubview(nRightButton_);
}

void BaseViewController::setNavBarRightItemWithTitle(const std::string& text,
                                                     const std::shared_ptr<ui::NavigationController>& nav) {
  // Here the given controller's bar is used for removing and adding, not the screen's own. With a
  // null controller the button is still made and kept, but added nowhere.
  auto navBar = nav ? nav->navigationBar() : nullptr;
  removeFirstWithTag(navBar, kRightTag);
  if (text.empty()) return;
  if (!nRightButton_) nRightButton_ = makeTextItem(text, kRightTag, true);
  if (navBar) navBar->addSubview(nRightButton_);
}

void BaseViewController::setNavBarRightItemWithImg(ui::ImagePtr image) { setNavBarRightItemWithImg(std::move(image), nullptr); }

void BaseViewController::setNavBarRightItemWithImg(ui::ImagePtr image, std::function<void()> action) {
  auto navBar = bar();
  removeFirstWithTag(navBar, kRightTag);
  if (!nRightButton_) nRightButton_ = makePictureItem(image, kRightTag, true, std::move(action));
  if (navBar) navBar->addSubview(nRightButton_);
}

void BaseViewController::setNavBarRightItemWithImgURL(const std::string& url, const std::string& title,
                                                      std::function<void()> action) {
  auto navBar = bar();
  removeFirstWithTag(navBar, kRightTag);
  // Kept apart from nRightButton_ although both carry kRightTag, so a screen can hold one of each
  // and the tag decides which leaves the bar when the other is added.
  if (!nRightView_) nRightView_ = makeWebPictureItem(url, title, kRightTag, true, std::move(action));
  if (navBar) navBar->addSubview(nRightView_);
}

void BaseViewController::clearTopTagButton(long tag) { removeFirstWithTag(bar(), tag); }

void BaseViewController::clearTopTagButton(long tag, const std::shared_ptr<ui::NavigationController>& nav) {
  removeFirstWithTag(nav ? nav->navigationBar() : nullptr, tag);
}

void BaseViewController::clearTopButton() {
  auto navBar = bar();
  if (!navBar) return;
  // Works on a copy, since removing a view changes the bar's own list. Unlike removeFirstWithTag()
  // this goes through all subviews, so several with the same tag all go.
  auto subviews = navBar->subviews();
  for (auto& view : subviews)
    if (view->tag() == kLeftTag || view->tag() == kRightTag || view->tag() == kTitleTag) view->removeFromSuperview();
}

// Goes by tag and so reaches a text, picture or web item alike. The setting lies on the view
// itself, and since the views are reused it lasts until it is changed back.
void BaseViewController::setNavigationLeftButtonUserIntetfaceEnable(bool enabled) {
  if (auto view = firstWithTag(bar(), kLeftTag)) view->setUserInteractionEnabled(enabled);
}

void BaseViewController::setNavigationRightButtonUserIntetfaceEnable(bool enabled) {
  if (auto view = firstWithTag(bar(), kRightTag)) view->setUserInteractionEnabled(enabled);
}

void BaseViewController::removeView(const std::shared_ptr<ui::View>& view) {
  if (view) view->removeFromSuperview();
}

// --- Leaving ---

void BaseViewController::leftBackNavBar() {
  // Runs first, while the screen is still on the stack. Overrides take part: a table screen also
  // detaches its footer, header and table here.
  removeViewAddData();
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void BaseViewController::removeViewAddData() {
  removeData(appDel_);
  // removeView() detaches a view but leaves the member set, so closeWaitView() still finds hud_
  // afterwards and can finish with it.
  removeView(hud_);
  removeView(noDataErrView_);
  removeView(nTitle_);
  removeView(subTitle_);
  removeView(nLeftView_);
  removeView(nLeftButton_);
  removeView(nRightView_);
  removeView(nRightButton_);
  removeData(backTitle_);
  removeData(navTitle_);
  removeData(navSubTitle_);
}

// --- Waits and notices ---

void BaseViewController::showWaitWithMessage(const std::string& text) {
  // Ends an earlier wait first, so hud_ never loses track of one still on the view.
  closeWaitView();
  hud_ = std::make_shared<ui::ProgressHUD>(view());
  hud_->setLabelText(text);
  view()->addSubview(hud_);
  hud_->show(true);
}

void BaseViewController::closeWaitView() {
  if (!hud_) return;
  hud_->hide(true);
  hud_->removeFromSuperview();
  hud_.reset();
}

void BaseViewController::showErr(const sys::Error* error, const std::string& text) {
  std::string shown = text;
  if (error) {
    auto it = error->userInfo.find("ZQVMsg");
    // A message carried by the error wins over the caller's text; a null error, a missing entry or
    // an empty one leaves the text as passed.
    if (it != error->userInfo.end() && !it->second.empty()) shown = it->second;
  }
  // A strong pointer on purpose of the delay: the notice still appears if the screen is left
  // meanwhile. The text is copied too, as the error behind the raw pointer need not last that
  // long.
  auto keep = self<BaseViewController>();
  sys::MainLoop::shared().postDelayed(kErrorNoticeDelay, [keep, shown] { keep->showNotice(shown); });
}

void BaseViewController::showNotice(const std::string& text) { ZQVStringUtil::showNotice(text); }

void BaseViewController::popView(const std::string& text) {
  if (text.empty()) return;
  // The popup is placed on the app's window rather than the screen's view, so moving to another
  // screen does not take it away. Without a window nothing is shown.
  auto window = appDelegateWindow();
  if (!window) return;
  double SW = sys::Device::screenWidth(), SH = sys::Device::screenHeight();
  auto font = ui::Font::named("Arial-BoldMT", 15);
  auto size = ui::measureText(text, font, {SW / 2, 80}, ui::LineBreakMode::WordWrap);
  // Sizes are at least 80 and cut to whole points: a measured 123.7 becomes 123 and 40 becomes 80.
  // The box adds 15 on each side, so 123 gives a box of 153 around a label of 123.
  double w = double(long(std::max(size.width, 80.0)));
  double h = double(long(std::max(size.height, 80.0)));
  double B = w + 30;
  auto box = std::make_shared<ui::View>(ui::Rect((SW - B) / 2, (SH - h) / 2, B, h));
  box->setCornerRadius(3);
  box->setClipsToBounds(true);
  box->setBackgroundColor(ui::Color::black().withAlpha(0.5));
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, B - 30, h));
  label->setBackgroundColor(ui::Color::clear());
  label->setText(text);
  label->setNumberOfLines(2);
  label->setTextColor(ui::Color::white());
  label->setFont(font);
  label->setTextAlignment(ui::TextAlignment::Center);
  box->addSubview(label);
  window->addSubview(box);
  // The start of the entrance: invisible and almost twice its size, from where the animation
  // shrinks it to normal while it fades in.
  box->setAlpha(0);
  box->setTransform(ui::AffineTransform::scale(1.9, 1.9));
  ui::View::animateWithDuration(0.3, 0, ui::AnimationOptions::CurveEaseIn | ui::AnimationOptions::BeginFromCurrentState,
                                [box] {
                                  box->setTransform(ui::AffineTransform::identity());
                                  box->setAlpha(1);
                                });
  auto keep = self<BaseViewController>();
  // The whole run takes about 2.1 seconds: the exit starts at 1.7, counted from the start of the
  // entrance, and the box is removed 0.4 later. The strong pointer keeps the screen until then.
  sys::MainLoop::shared().postDelayed(1.7, [keep, box] { keep->popViewDisAnima(box); });
}

void BaseViewController::popViewDisAnima(const std::shared_ptr<ui::View>& popup) {
  ui::View::animateWithDuration(0.3, 0, ui::AnimationOptions::CurveEaseIn | ui::AnimationOptions::BeginFromCurrentState,
                                [popup] {
                                  popup->setTransform(ui::AffineTransform::scale(0.1, 0.1));
                                  popup->setAlpha(0);
                                });
  auto keep = self<BaseViewController>();
  // Longer than the 0.3 of the animation, so the popup is not taken away before it has shrunk and
  // faded.
  sys::MainLoop::shared().postDelayed(0.4, [keep, popup] { keep->closeToast(popup); });
}

void BaseViewController::showToast(const std::string& text) {
  if (text.empty()) return;
  auto window = appDelegateWindow();
  if (!window) return;
  auto font = ui::Font::named("Arial", 12);
  auto size = ui::measureText(text, font, {290, 40}, ui::LineBreakMode::WordWrap);
  auto label = std::make_shared<ui::Label>(
      ui::Rect((view()->frame().width() - size.width - 26) / 2, 390, size.width + 20, size.height + 6));
  label->setBackgroundColor(ui::Color::black());
  label->setCornerRadius(3);
  label->setClipsToBounds(true);
  label->setText(text);
  label->setNumberOfLines(2);
  label->setTextColor(ui::Color::white());
  label->setFont(font);
  label->setTextAlignment(ui::TextAlignment::Center);
  window->addSubview(label);
  // The fade begins at once, so the text grows fainter over the full 3 seconds, and the label is
  // removed as the fade ends.
  ui::View::animateWithDuration(3, 0, ui::AnimationOptions::CurveEaseIn | ui::AnimationOptions::BeginFromCurrentState,
                                [label] { label->setAlpha(0); });
  auto keep = self<BaseViewController>();
  sys::MainLoop::shared().postDelayed(3, [keep, label] { keep->closeToast(label); });
}

void BaseViewController::closeToast(const std::shared_ptr<ui::View>& view) { removeView(view); }

void BaseViewController::addNoContentView(const std::string& title) {
  // Takes the previous view away first, so repeated calls leave one prompt on the screen, with the
  // latest title.
  clearPromptView();
  noDataErrView_ = ZQVNODataErrView::initWithFrame({0, 0, screenWidth(), sys::Device::screenHeight() - 64}, title);
  view()->addSubview(noDataErrView_);
  // At the back, the prompt stays behind the screen's other views. A table from tableviewShow()
  // has a clear background, so the prompt can show through where no rows are drawn.
  view()->sendSubviewToBack(noDataErrView_);
}

void BaseViewController::clearPromptView() {
  removeView(noDataErrView_);
  noDataErrView_.reset();
}

// The leading :: picks the global function; without it the name would find this member and the
// call would recurse.
void BaseViewController::showHint(const std::string& text) { ::showHint(text); }
void BaseViewController::showHint(const std::string& text, long seconds) { ::showHintAfterDelay(text, seconds); }

void BaseViewController::showHudInView(const std::shared_ptr<ui::View>& view, const std::string& hint) {
  // HUD_ is a different member from hud_: hideHud() does not end a wait from
  // showWaitWithMessage(), nor closeWaitView() this one. The given view is used without a check
  // and must not be null.
  HUD_ = std::make_shared<ui::ProgressHUD>(view);
  HUD_->setLabelText(hint);
  view->addSubview(HUD_);
  HUD_->show(true);
}

void BaseViewController::hideHud() {
  if (HUD_) HUD_->hide(true);
}

// --- Transitions, status bar, gestures, bar colour ---

void BaseViewController::navPushViewCtrl(const std::shared_ptr<ui::ViewController>& controller, const std::string& type,
                                         const std::string& subtype) {
  auto nav = navigationController();
  if (!nav) return;
  // Pushed without the platform's animation, because the transition added to the controller's view
  // below supplies the movement; an animated push would run a second one.
  nav->pushViewController(controller, false);
  ui::LayerAnimation transition;
  transition.type = type;
  transition.subtype = subtype;
  transition.duration = 0.4;
  nav->view()->addAnimation(transition, "animation");
}

void BaseViewController::navPopViewCtrl(const std::shared_ptr<ui::ViewController>&, const std::string& type,
                                        const std::string& subtype) {
  auto nav = navigationController();
  if (!nav) return;
  ui::LayerAnimation transition;
  transition.type = type;
  transition.subtype = subtype;
  transition.duration = 0.4;
  nav->view()->addAnimation(transition, "animation");
  // Pops whatever is on top; the controller passed in is not looked at.
  nav->popViewControllerAnimated(false);
}

// The integer argument is not used. Unlike the two navigation transitions, which last a fixed 0.4,
// this one takes its duration from the caller.
void BaseViewController::customAnimationforView(const std::shared_ptr<ui::View>& view, int, float duration,
                                                const std::string& type, const std::string& subtype) {
  if (!view) return;
  ui::LayerAnimation transition;
  transition.type = type;
  transition.subtype = subtype;
  transition.duration = duration;
  view->addAnimation(transition, "CustomAnimation");
}

void BaseViewController::setStatusWithUIStatusBarStyleDefault() {
  // Set before the update is requested, as preferredStatusBarStyle() reads this field to answer
  // it.
  cStatusBarStyle_ = 0;
  setNeedsStatusBarAppearanceUpdate();
}

void BaseViewController::setStatusWithUIStatusBarStyleLightContent() {
  cStatusBarStyle_ = 1;
  setNeedsStatusBarAppearanceUpdate();
}

void BaseViewController::gestureRecognizerWithClose() {
  // The recognizer belongs to the navigation controller, so the setting also holds for the other
  // screens on it until one of them changes it.
  if (auto nav = navigationController()) nav->interactivePopGestureRecognizer()->setEnabled(false);
}

void BaseViewController::gestureRecognizerWithOpen() {
  if (auto nav = navigationController()) nav->interactivePopGestureRecognizer()->setEnabled(true);
}

void BaseViewController::showNavigationBar(const ui::Color& color) {
  auto navBar = bar();
  if (!navBar) return;
  navBar->setShadowImage(ZQVCustomExtraUI::imageWithColor(ui::Color::clear(), navBar->frame().size));
  navBar->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(color, {1, 1}));
  // The background image is already set for either case; what differs is translucency. A clear
  // colour needs a translucent bar for the content to show through, and also gets a clear shadow
  // image.
  if (color.isClear()) {
    navBar->setTranslucent(true);
    navBar->setShadowImage(ui::Image::withColor(ui::Color::clear(), {1, 1}));
    navBar->setBackgroundColor(color);
  } else {
    // Undoes what an earlier call with a clear colour left on the bar, which other screens may
    // share.
    navBar->setTranslucent(false);
  }
}

void BaseViewController::callLanzoWork() { callCustomerService(*view(), callWebView_); }
