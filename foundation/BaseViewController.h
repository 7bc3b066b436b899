#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ViewController.h"

namespace sys {
struct Error;
}
namespace ui {
class ApplicationDelegate;
class Button;
class GestureRecognizer;
class Label;
class NavigationBar;
class NavigationController;
class ProgressHUD;
class WebView;
}  // namespace ui
class ZQVNODataErrView;
class UpdateViewSource;

// The base of every screen: the shared look (light status bar, grey background, no edge-swipe back,
// portrait only), the navigation-bar items, the wait overlay, notices and the no-content view.
//
// The bar items are plain views the screen adds to the navigation controller's shared bar, tagged
// kLeftTag (back, "me", left items), kRightTag, kTitleTag and kSubTitleTag. Each is made the first
// time its operation runs and kept; later calls re-add the kept view unchanged (set the property to
// null to rebuild it). Every screen's viewWillAppear() first takes tags kLeftTag to kTitleTag off
// the bar, so only the screen on top shows its items.
//
// What a screen does with the base:
//  1. viewDidLoad(): call BaseViewController::viewDidLoad() first, then build its own views; call
//     setStatusWithUIStatusBarStyleDefault() when its top is light.
//  2. viewWillAppear(): call BaseViewController::viewWillAppear() first (it clears the bar), then
//     setNavBarWithTitle() (or the subtitle form), then setNavBarBackItem() — or setMeBarLeft() on
//     a tab root — then a right item if it has one. Repeat them on every appearance.
//  3. Answer taps by overriding rightItemAction() and leftItemAction(); override leftBackNavBar()
//     only to do more on leaving.
//  4. Around a server request: showWaitWithMessage() before it, closeWaitView() in each callback,
//     showErr() with the error and a text of its own on failure, addNoContentView() or
//     clearPromptView() for an empty or a filled result.
class BaseViewController : public ui::ViewController {
 public:
  static constexpr long kLeftTag = 997001;
  static constexpr long kRightTag = 997002;
  static constexpr long kTitleTag = 997003;
  static constexpr long kSubTitleTag = 9970030;
  // Seconds before showErr() shows its notice.
  static constexpr double kErrorNoticeDelay = 0.6;

  BaseViewController();
  ~BaseViewController() override;

  // --- Overridable ---
  void viewDidLoad() override;
  // The platform's, then clearTopButton(), then bringUpdateViewToFront().
  void viewWillAppear(bool animated) override;
  // Shows the no-content view with a title behind the screen's other views (one at most).
  virtual void addNoContentView(const std::string& title);
  bool shouldAutorotate() const override { return false; }
  bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }
  unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMask::Portrait; }
  // Builds and shows the back item ("top_back_image" and backTitle()); a tap calls leftBackNavBar().
  virtual void setNavBarBackItem();
  // Empty hooks: the right item, or the left item / "me" item, was tapped.
  virtual void rightItemAction() {}
  virtual void leftItemAction() {}
  // The back item was tapped: removeViewAddData(), then pop this screen, animated.
  virtual void leftBackNavBar();
  ui::StatusBarStyle preferredStatusBarStyle() const override;
  // Takes this screen's overlay, no-content view and bar views off the screen (they stay kept).
  virtual void removeViewAddData();

  // --- Title ---
  // Removes the title and subtitle, then (for a non-empty title) shows the kept title label saying
  // this title and, for a non-empty subtitle, the subtitle label saying it: the last call is what
  // the bar shows. Width 0: fitted between the side items.
  void setNavBarWithTitle(const std::string& title);
  void setNavBarWithTitle(const std::string& title, const std::string& subTitle);
  void setNavBarWithTitle(const std::string& title, const std::string& subTitle, double titleWidth);

  // --- Items ---
  // The "me" item of the tab roots: "top_me_left_icon" with the signed-in user's avatar over its
  // right end; a tap calls leftItemAction().
  void setMeBarLeft();
  void setNavBarLeftItemWithTitle(const std::string& text);
  void setNavBarLeftItemWithTitle(const std::string& text, const std::shared_ptr<ui::NavigationController>& nav);
  void setNavBarLeftItemWithImg(ui::ImagePtr image);
  void setNavBarLeftItemWithImg(ui::ImagePtr image, std::function<void()> action);
  void setNavBarLeftItemWithImgURL(const std::string& url, const std::string& title, std::function<void()> action);
  // An empty text only removes the right item.
  void setNavBarRightItemWithTitle(const std::string& text);
  void setNavBarRightItemWithTitle(const std::string& text, const std::shared_ptr<ui::NavigationController>& nav);
  void setNavBarRightItemWithImg(ui::ImagePtr image);
  void setNavBarRightItemWithImg(ui::ImagePtr image, std::function<void()> action);
  void setNavBarRightItemWithImgURL(const std::string& url, const std::string& title, std::function<void()> action);
  // Removes the first bar subview with the tag; nothing without a bar.
  void clearTopTagButton(long tag);
  void clearTopTagButton(long tag, const std::shared_ptr<ui::NavigationController>& nav);
  // Removes every bar subview tagged kLeftTag, kRightTag or kTitleTag.
  void clearTopButton();
  void setNavigationLeftButtonUserIntetfaceEnable(bool enabled);
  void setNavigationRightButtonUserIntetfaceEnable(bool enabled);
  void removeView(const std::shared_ptr<ui::View>& view);

  // --- Waits and notices ---
  // Closes any wait overlay, then shows a new one (spinner and text) over this screen's view.
  void showWaitWithMessage(const std::string& text);
  void closeWaitView();
  // kErrorNoticeDelay later shows a notice: the error's server message ("ZQVMsg") when it has a
  // non-empty one, else `text`.
  void showErr(const sys::Error* error, const std::string& text);
  void showNotice(const std::string& text);
  // A centred pop-up text on the app window for about 2.1 s; an empty text shows nothing.
  void popView(const std::string& text);
  void popViewDisAnima(const std::shared_ptr<ui::View>& popup);
  // A fading text strip low on the app window for 3 s.
  void showToast(const std::string& text);
  void closeToast(const std::shared_ptr<ui::View>& view);
  void clearPromptView();
  // Hints (touches pass through) and a per-screen overlay kept until hideHud().
  void showHint(const std::string& text);
  void showHint(const std::string& text, long seconds);
  void showHudInView(const std::shared_ptr<ui::View>& view, const std::string& hint);
  void hideHud();
  const std::shared_ptr<ui::ProgressHUD>& HUD() const { return HUD_; }

  // --- Transitions, status bar, gestures, bar colour ---
  void navPushViewCtrl(const std::shared_ptr<ui::ViewController>& controller, const std::string& type,
                       const std::string& subtype);
  void navPopViewCtrl(const std::shared_ptr<ui::ViewController>& controller, const std::string& type,
                      const std::string& subtype);
  void customAnimationforView(const std::shared_ptr<ui::View>& view, int curve, float duration, const std::string& type,
                              const std::string& subtype);
  void setStatusWithUIStatusBarStyleDefault();
  void setStatusWithUIStatusBarStyleLightContent();
  void gestureRecognizerWithClose();
  void gestureRecognizerWithOpen();
  void showNavigationBar(const ui::Color& color);
  // Offers a call to the customer-service number through one kept, zero-size web view.
  void callLanzoWork();

  // Keeps a forced update (style 2) in front of the key window on every appearance.
  void bringUpdateViewToFront();
  const std::shared_ptr<UpdateViewSource>& updateView() const { return updateView_; }
  void setUpdateView(std::shared_ptr<UpdateViewSource> view) { updateView_ = std::move(view); }
  // A spare view slot: holds the screen's own view until something else is set.
  std::shared_ptr<ui::View> exView();
  void setExView(std::shared_ptr<ui::View> view) { exView_ = std::move(view); }

  // --- Keyboard ---
  // While the keyboard shows, a tap anywhere on the screen's view ends editing there.
  void setupForDismissKeyboard();
  void tapAnywhereToDismissKeyboard(ui::GestureRecognizer& recognizer);
  // From now on, while a field of this screen edits where the keyboard covers it or comes within
  // a finger's breadth of it, the screen's content is lifted by the least that clears it (under
  // the navigation bar, as a scroll would); it comes back as the keyboard goes. For a form of
  // fixed fields that moves nothing itself for the keyboard.
  void liftEditedFieldAboveKeyboard();

  // --- Hooks kept for screens written against them: they do nothing ---
  template <class T>
  void removeData(const T&) {}
  template <class T>
  void setParm(const T&) {}
  void gestureActionRequest() {}

  // --- Properties ---
  // The application's delegate, noted (weakly: it holds the window that holds this screen) by
  // viewDidLoad().
  std::shared_ptr<ui::ApplicationDelegate> appDel() const { return appDel_.lock(); }
  const std::shared_ptr<ui::ProgressHUD>& hud() const { return hud_; }
  void setHud(std::shared_ptr<ui::ProgressHUD> hud) { hud_ = std::move(hud); }
  int cStatusBarStyle() const { return cStatusBarStyle_; }
  void setCStatusBarStyle(int style) { cStatusBarStyle_ = style; }
  const std::shared_ptr<ZQVNODataErrView>& noDataErrView() const { return noDataErrView_; }
  const std::string& backTitle() const { return backTitle_; }
  void setBackTitle(const std::string& title) { backTitle_ = title; }
  const std::string& navTitle() const { return navTitle_; }
  const std::string& navSubTitle() const { return navSubTitle_; }
  const std::shared_ptr<ui::Label>& nTitle() const { return nTitle_; }
  void setNTitle(std::shared_ptr<ui::Label> label) { nTitle_ = std::move(label); }
  const std::shared_ptr<ui::Label>& subTitle() const { return subTitle_; }
  void setSubTitle(std::shared_ptr<ui::Label> label) { subTitle_ = std::move(label); }
  const std::shared_ptr<ui::View>& nLeftView() const { return nLeftView_; }
  void setNLeftView(std::shared_ptr<ui::View> view) { nLeftView_ = std::move(view); }
  const std::shared_ptr<ui::Button>& nLeftButton() const { return nLeftButton_; }
  void setNLeftButton(std::shared_ptr<ui::Button> button) { nLeftButton_ = std::move(button); }
  const std::shared_ptr<ui::View>& nRightView() const { return nRightView_; }
  void setNRightView(std::shared_ptr<ui::View> view) { nRightView_ = std::move(view); }
  const std::shared_ptr<ui::Button>& nRightButton() const { return nRightButton_; }
  void setNRightButton(std::shared_ptr<ui::Button> button) { nRightButton_ = std::move(button); }

  // Fonts by screen height: bar titles 19/18/17/17, items 17/17/16/16, subtitles 11/11/10/10.
  static ui::Font titleFont();
  static ui::Font itemFont();
  static ui::Font subTitleFont();

 private:
  std::shared_ptr<ui::NavigationBar> bar() const;
  void hideTopItemBackButton();
  std::shared_ptr<ui::Button> makeTextItem(const std::string& text, long tag, bool right);
  std::shared_ptr<ui::Button> makePictureItem(const ui::ImagePtr& image, long tag, bool right,
                                              std::function<void()> action);
  std::shared_ptr<ui::View> makeWebPictureItem(const std::string& url, const std::string& title, long tag, bool right,
                                               std::function<void()> action);

  std::shared_ptr<ui::ProgressHUD> hud_;
  std::shared_ptr<ui::ProgressHUD> HUD_;
  int cStatusBarStyle_ = 0;
  std::shared_ptr<ZQVNODataErrView> noDataErrView_;
  std::string backTitle_;
  std::string navTitle_;
  std::string navSubTitle_;
  std::shared_ptr<ui::Label> nTitle_;
  std::shared_ptr<ui::Label> subTitle_;
  std::shared_ptr<ui::View> nLeftView_;
  std::shared_ptr<ui::Button> nLeftButton_;
  std::shared_ptr<ui::View> nRightView_;
  std::shared_ptr<ui::Button> nRightButton_;
  std::shared_ptr<UpdateViewSource> updateView_;
  std::shared_ptr<ui::WebView> callWebView_;
  std::weak_ptr<ui::ApplicationDelegate> appDel_;
  std::shared_ptr<ui::View> exView_;
  std::shared_ptr<ui::GestureRecognizer> dismissKeyboardTap_;
  void liftEditedField(const ui::Rect& keyboard);
  void setKeyboardLift(double lift);
  std::vector<std::shared_ptr<const void>> keyboardLiftObservers_;
  double keyboardLift_ = 0;
};
