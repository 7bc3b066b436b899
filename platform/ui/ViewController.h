#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Responder.h"
#include "ui/View.h"

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

enum class StatusBarStyle { Default = 0, LightContent = 1 };

// How a presented screen comes and goes when animated: in place (the default), or fading in over
// its presenter and out again.
enum class ModalTransitionStyle { CoverVertical = 0, CrossDissolve = 2 };
// A full-screen presentation takes the presenter's view off the window once the transition ends and
// gives the presenter disappearance and appearance calls; over full screen leaves it beneath, on
// screen and told nothing, for a screen that lets it show through (an alert).
enum class ModalPresentationStyle { FullScreen = 0, OverFullScreen = 5 };

namespace InterfaceOrientationMask {
enum : unsigned { Portrait = 2, LandscapeLeft = 16, LandscapeRight = 8, PortraitUpsideDown = 4, All = 30 };
}

// A screen: owns a view made on first use, gets appearance calls as it comes on and off screen,
// and can hold child controllers and present another controller modally.
class ViewController : public Responder {
 public:
  ViewController();
  ~ViewController() override;

  // --- The view ---
  std::shared_ptr<View> view();  // loads it when needed (loadView, then viewDidLoad)
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}
  bool isVisible() const { return appearance_ == Appearance::Appeared; }

  // Sends the will-calls now and the did-calls at endAppearanceTransition(); repeated calls in
  // the same direction are ignored. Containers forward these to the child on screen.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // --- Title and bar items ---
  const std::string& title() const { return title_; }
  virtual void setTitle(const std::string& title);
  std::shared_ptr<NavigationItem> navigationItem();
  std::shared_ptr<TabBarItem> tabBarItem();
  void setTabBarItem(std::shared_ptr<TabBarItem> item);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // --- Containment ---
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {}
  virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {}
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // --- Modal presentation (full screen, over the window) ---
  void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion = nullptr);
  void dismissViewController(bool animated, std::function<void()> completion = nullptr);
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  // Between a dismissal's start and its end (its presenter still names it meanwhile).
  bool isBeingDismissed() const { return beingDismissed_; }
  // Read from the presented controller.
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }

  // --- Status bar and rotation ---
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
  // A container that lets one of its children speak for the status bar's style answers that child
  // (which may hand it on in turn); none: its own preferredStatusBarStyle counts.
  virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
  virtual bool prefersStatusBarHidden() const { return false; }
  void setNeedsStatusBarAppearanceUpdate();
  virtual bool shouldAutorotate() const { return false; }
  virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsScrollInsets_ = on; }

  std::shared_ptr<Responder> nextResponder() const override;
  // Takes the controller's view off screen and releases it when it is not on screen.
  void simulateMemoryWarning();

  // How long the platform's push, pop and present animations take (on the main loop's clock).
  static constexpr double kTransitionDuration = 0.35;

 protected:
  // Ends a present, dismiss, push or pop: `finish` runs at once when not animated; animated, it runs
  // kTransitionDuration later and the application takes no touches until then, so a second quick
  // tap cannot land on a screen coming or going.
  static void finishTransition(bool animated, std::function<void()> finish);
  // Containers: the child whose appearance follows this controller's.
  virtual std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const { return {}; }

 private:
  // A cross-dissolving presented screen fades in (appearing) or out over its transition.
  static void fadeForTransition(ViewController& presented, bool appearing);
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  std::shared_ptr<View> view_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  bool hidesBottomBarWhenPushed_ = false;
  bool adjustsScrollInsets_ = true;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  Appearance appearance_ = Appearance::Disappeared;
  // Set from the start of its dismissal until the dismissal ends.
  bool beingDismissed_ = false;
  bool appearingAnimated_ = false;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
