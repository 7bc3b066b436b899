/*
 * Keeps a stack of screens and shows the top one under a shared bar. Pushes, pops and
 * setViewControllers edit stack_ first and then run transition(), which, once the view is loaded,
 * readies the new top view, sends the appearance calls, swaps the views and rebuilds the bar's
 * items. A closure handed to finishTransition completes the change. The back button and the edge
 * swipe both end in popViewControllerAnimated. What the incoming screen asks of the bar is
 * recorded on the way and applied again from the main loop.
 */
#include "ui/NavigationController.h"

#include <algorithm>

#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

// The navigation controller's own view: lays out the bar and the top screen.
class NavigationController::Container : public View {
 public:
  // The owner is held weakly because the controller holds this view; a strong reference back would
  // keep both alive for good.
  Container(const Rect& frame, std::weak_ptr<NavigationController> owner) : View(frame), owner_(std::move(owner)) {}
  void layoutSubviews() override {
    auto nav = owner_.lock();
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->setFrame({0, NavigationBar::kStatusBarHeight, bounds().width(), NavigationBar::kHeight});
    // isViewLoaded() is asked before view(), so a layout pass never loads a screen. The superview
    // test skips a top view that transition() has not inserted yet.
    if (auto top = nav->topViewController(); top && top->isViewLoaded() && top->view()->superview().get() == this) {
      // A turned screen keeps the size it chose in its bounds; it is only centred on the content.
      const Rect content = nav->contentFrame();
      if (top->view()->transform().isIdentity()) top->view()->setFrame(content);
      else top->view()->setCenter({content.midX(), content.midY()});
    }
  }
  const char* className() const override { return "NavigationView"; }

 private:
  std::weak_ptr<NavigationController> owner_;
};

// shared_from_this() cannot be used in a constructor, so the root only goes on the stack here;
// loadView() makes it a child.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root) stack_.push_back(root);
}

NavigationController::~NavigationController() = default;

// The order matters: the container is set first so that contentFrame() can read its bounds, and
// navigationBar() creates the bar before contentFrame() asks whether it is translucent. The top
// view goes in at index 0, which keeps it beneath the bar.
void NavigationController::loadView() {
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  const Rect screen(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight());
  setView(std::make_shared<Container>(screen, self));
  auto v = view();
  for (auto& c : stack_)
    if (c->parentViewController().get() != this) addChildViewController(c);
  v->addSubview(navigationBar());
  v->addGestureRecognizer(interactivePopGestureRecognizer());
  if (auto top = topViewController()) {
    top->view()->setFrame(contentFrame());
    v->insertSubview(top->view(), 0);
  }
  syncBar();
}

// Creates the bar on first use, which may come before the view is loaded, since syncBar() also
// runs then. The controller must already be owned by a shared_ptr. onBack captures it weakly
// because the controller owns the bar.
std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    bar_ = std::make_shared<NavigationBar>(Rect(0, NavigationBar::kStatusBarHeight, sys::Device::screenWidth(), NavigationBar::kHeight));
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    bar_->onBack = [weak] {
      if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    };
  }
  return bar_;
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
  if (!popGesture_) {
    popGesture_ = std::make_shared<ScreenEdgePanGestureRecognizer>();
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    // The swipe may begin only with a screen to go back to and no transition still waiting for its
    // finish step.
    popGesture_->canBegin = [weak] {
      auto nav = weak.lock();
      return nav && nav->stack_.size() > 1 && nav->transitions_ == 0;
    };
    popGesture_->addAction([weak](GestureRecognizer& r) {
      if (r.state() != GestureState::Ended) return;
      if (auto nav = weak.lock()) nav->edgeSwipe();
    });
    popGesture_->setCancelsTouchesInView(true);
  }
  return popGesture_;
}

// Checks the stack and the running transitions again, because either may have changed between the
// start of the swipe and its end.
void NavigationController::edgeSwipe() {
  // A swipe that starts at the left edge and goes a third of the way across pops the top screen.
  if (stack_.size() < 2 || transitions_ > 0) return;
  auto v = view();
  const Point t = popGesture_->translationInView(v.get());
  const Point end = popGesture_->locationInView(v.get());
  // The start is worked out backwards from the end point. In a 320-point view, a swipe that ends
  // at x = 130 after moving 120 began at 10; that is within 20 of the edge, and 120 is more than
  // 106.7, so it pops.
  const double startX = end.x - t.x;
  if (startX <= 20 && t.x > v->bounds().width() / 3) popViewControllerAnimated(true);
}

// Until the view is loaded the screen size stands in for its bounds, so asking for the frame does
// not load it. With an opaque bar in a 320 x 480 view the result is {0, 64, 320, 416}; with a
// hidden or translucent bar it is the full bounds.
Rect NavigationController::contentFrame() const {
  const Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds()
                                : Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight());
  if (barHidden_ || !bar_ || bar_->isTranslucent()) return b;
  const double top = NavigationBar::kStatusBarHeight + NavigationBar::kHeight;
  return {0, top, b.width(), b.height() - top};
}

// Follows the chain of presented screens to its end, so a screen presented by a presented one is
// found too. Null when the stack is empty.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (!top) return nullptr;
  while (top->presentedViewController()) top = top->presentedViewController();
  return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenOnScreen() const {
  if (auto top = topViewController()) return {top};
  return {};
}

// Rebuilds the whole item list from stack_, so it has to run after the stack has changed.
void NavigationController::syncBar() {
  std::vector<std::shared_ptr<NavigationItem>> items;
  for (auto& c : stack_) items.push_back(c->navigationItem());
  navigationBar()->setItems(std::move(items));
  // The edge swipe only works with a screen to go back to.
  if (isViewLoaded()) view()->setNeedsLayout();
}

template <class Step>
void NavigationController::asTopScreen(Step&& step) {
  // Holds the controller for the length of the step: the screen's code may drop the last other
  // reference, and the counter is still written afterwards.
  auto keep = shared_from_this();
  // A counter rather than a flag, so that a step run inside another one does not end the outer
  // recording.
  ++recordingTopRequest_;
  step();
  --recordingTopRequest_;
}

// Expects stack_ to hold the new order already. `to` is null when the stack was emptied, and
// equals `from` when the top screen stayed; then neither gets appearance calls and the view is not
// removed.
void NavigationController::transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                      bool animated, std::vector<std::shared_ptr<ViewController>> leaving) {
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  // Read once and captured by the finish step, so each begin call gets its matching end call even
  // if the controller leaves the screen in between.
  const bool onScreen = isVisible() || (isViewLoaded() && view()->window());
  if (!isViewLoaded()) {
    syncBar();
    return;
  }
  auto container = view();
  // The serial number tells this transition from later ones, while transitions_ counts those not
  // finished. The request of an earlier top screen is dropped here.
  const unsigned long serial = ++transitionCount_;
  topBarRequest_.reset();
  if (auto d = delegate()) d->willShowViewController(*self, to, animated);
  if (to) {
    // Loads the view before the frame is computed, because the screen may hide or show the bar
    // while loading and contentFrame() depends on that.
    asTopScreen([&] { to->view(); });
    to->view()->setFrame(contentFrame());
  }
  if (onScreen) {
    if (from && from != to) from->beginAppearanceTransition(false, animated);
    if (to && to != from) asTopScreen([&] { to->beginAppearanceTransition(true, animated); });
  }
  if (to) container->insertSubview(to->view(), 0);
  if (from && from != to && from->isViewLoaded()) from->view()->removeFromSuperview();
  syncBar();
  // Another screen is on top: where it speaks for the status bar, the bar takes its style.
  if (onScreen) Application::shared()->statusBarAppearanceChanged();
  std::weak_ptr<NavigationController> weak = self;
  // The controller is captured weakly and may be gone by the time this runs. The screens are
  // captured strongly, so they still get their end calls and leave their parent.
  auto finish = [weak, from, to, animated, onScreen, leaving, serial] {
    auto nav = weak.lock();
    if (nav) --nav->transitions_;
    if (onScreen) {
      if (from && from != to) from->endAppearanceTransition();
      if (to && to != from) {
        if (nav) nav->asTopScreen([&] { to->endAppearanceTransition(); });
        else to->endAppearanceTransition();
      }
    }
    // Popped screens stay children until their appearance calls are over.
    for (auto& c : leaving) c->removeFromParentViewController();
    if (nav)
      if (auto d = nav->delegate()) d->didShowViewController(*nav, to, animated);
    // The screen that pushed or popped goes on in the same turn when the transition is not
    // animated: the top screen's request is applied after it.
    sys::MainLoop::shared().post([weak, serial] {
      if (auto alive = weak.lock()) alive->applyTopRequest(serial);
    });
  };
  // Counted before finishTransition gets the closure, so the closure's decrement always follows
  // its increment, even if it runs at once.
  ++transitions_;
  finishTransition(animated, std::move(finish));
}

// A null controller, or one already in the stack, is ignored, so a screen never appears twice
// through a push.
void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
  auto from = topViewController();
  stack_.push_back(controller);
  addChildViewController(controller);
  transition(from, controller, animated, {});
}

// The last screen cannot be popped: with fewer than two the stack stays as it is and the result is
// null.
std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return nullptr;
  auto from = stack_.back();
  stack_.pop_back();
  transition(from, stack_.back(), animated, {from});
  return from;
}

// With A, B, C, D in the stack, popping to B returns C and D in that order. Only D, the old top,
// gets disappearance calls; C was not on screen. The result is empty when the controller is
// missing or already on top.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  auto from = stack_.back();
  stack_.erase(it + 1, stack_.end());
  transition(from, controller, animated, popped);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

// Going from A, B, C to A, D gives B and C as leaving, with the transition running from C to D.
// The leaving list has to be built before stack_ is overwritten.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  auto from = topViewController();
  std::vector<std::shared_ptr<ViewController>> leaving;
  for (auto& c : stack_)
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) leaving.push_back(c);
  stack_ = std::move(controllers);
  for (auto& c : stack_) addChildViewController(c);
  transition(from, topViewController(), animated, leaving);
}

// Suppose a pushed screen hides the bar while loading and the screen that pushed it shows the bar
// again right after the push: this call hides it once more. Without a request the bar stays as it
// is.
void NavigationController::applyTopRequest(unsigned long transition) {
  // A later transition has a top screen, and a request, of its own.
  if (transition != transitionCount_ || !topBarRequest_) return;
  setNavigationBarHidden(*topBarRequest_, false);
}

// The request is recorded before the early return, since a request that matches the present state
// must still hold if another screen changes the bar before applyTopRequest() runs.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (recordingTopRequest_ > 0) topBarRequest_ = hidden;
  if (barHidden_ == hidden) return;
  barHidden_ = hidden;
  navigationBar()->setHidden(hidden);
  if (isViewLoaded()) view()->setNeedsLayout();
}

// The top screen decides on rotation; an empty stack does not rotate and reports portrait only.
bool NavigationController::shouldAutorotate() const {
  auto top = topViewController();
  return top ? top->shouldAutorotate() : false;
}

unsigned NavigationController::supportedInterfaceOrientations() const {
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

}  // namespace ui
