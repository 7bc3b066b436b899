#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "ui/NavigationBar.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationController;
class ScreenEdgePanGestureRecognizer;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController&, const std::shared_ptr<ViewController>&, bool animated) {}
  virtual void didShowViewController(NavigationController&, const std::shared_ptr<ViewController>&, bool animated) {}
};

// A stack of screens under one shared navigation bar. Only the top screen's view is on screen;
// pushing and popping send the appearance calls (the did-calls after the transition time when
// animated).
class NavigationController : public ViewController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
  ~NavigationController() override;

  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  // Pops down to `controller` (which stays); returns the popped ones. Nothing when it is not in the stack.
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The top controller, or what it presents.
  std::shared_ptr<ViewController> visibleViewController() const;

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  // Shows or hides the bar. What the screen coming on top asks here while it loads and appears
  // in a push or pop is its request, and it holds: it is applied again once the transition has
  // ended, whatever the screen that pushed it did to the bar in between.
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // The edge-swipe back gesture (on by default).
  std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

  void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }

  void loadView() override;
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;
  // Where the top screen's view goes: below the bar when the bar is shown and opaque.
  Rect contentFrame() const;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const override;

 private:
  class Container;
  void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool animated,
                  std::vector<std::shared_ptr<ViewController>> leaving);
  void syncBar();
  void edgeSwipe();
  // Runs `step` of the screen coming on top, taking the bar state it asks for as its request.
  template <class Step>
  void asTopScreen(Step&& step);
  void applyTopRequest(unsigned long transition);
  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<ScreenEdgePanGestureRecognizer> popGesture_;
  bool barHidden_ = false;
  // While above 0, setNavigationBarHidden comes from the screen coming on top.
  int recordingTopRequest_ = 0;
  std::optional<bool> topBarRequest_;
  unsigned long transitionCount_ = 0;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  int transitions_ = 0;
};

}  // namespace ui
