/*
 * Runs a view controller's life: it loads its view on demand, steps it through appearing and
 * disappearing, keeps the parent and child links, and shows or dismisses another controller over
 * it. Presenting and dismissing share one shape: link or look up the pair, begin both appearance
 * transitions, change the window's subviews, then pass a closing step to finishTransition, which
 * runs it at once or after kTransitionDuration. The presenter owns the presented controller
 * through presented_, while presenting_ and parent_ point back weakly. Methods here take shared
 * pointers to the controller itself, so it must already be held by a shared_ptr when they run.
 */
#include "ui/ViewController.h"

#include <algorithm>

#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/RaisedAlerts.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

// Loads on first use. view_ is set before viewDidLoad runs, so that hook can call view() without
// starting a second load. If an overridden loadView leaves no view, a screen-sized plain one takes
// its place.
std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) view_ = std::make_shared<View>(Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
    view_->controller_ = self<ViewController>();
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  // The old view's link is cleared only while it still names this controller; a view that another
  // controller has since taken keeps its new owner.
  if (view_ && view_->controller_.lock().get() == this) view_->controller_.reset();
  view_ = std::move(view);
  if (view_) view_->controller_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::loadView() {
  setView(std::make_shared<View>(Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight())));
}

// Beginning the direction already reached or under way does nothing, so hooks don't run twice. The
// opposite direction is accepted midway: Appearing followed by a begin with false becomes
// Disappearing, and the next end then reports viewDidDisappear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // The hooks may drop the last outside reference to this controller; this one keeps it alive
  // until the method returns.
  auto keep = shared_from_this();
  if (appearing) {
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    view();
    appearance_ = Appearance::Appearing;
    appearingAnimated_ = animated;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    appearingAnimated_ = animated;
    viewWillDisappear(animated);
  }
  for (auto& child : childrenOnScreen()) child->beginAppearanceTransition(appearing, animated);
  if (presented_ && !appearing) presented_->beginAppearanceTransition(false, animated);
}

// Finishes whichever direction was begun last, with the animated flag saved then. With nothing
// under way it returns early, so a surplus call is harmless; presenting relies on this, since the
// presenter's end already reaches the presented controller through presented_ before that one is
// ended directly.
void ViewController::endAppearanceTransition() {
  auto keep = shared_from_this();
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    if (view_) view_->setNeedsLayout();
    viewDidAppear(appearingAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearingAnimated_);
    // Gone from the window (not only covered by a screen it shows through): its questions go too.
    if (!view_ || !view_->window()) RaisedAlerts::screenLeft(*this);
  } else {
    return;
  }
  for (auto& child : childrenOnScreen()) child->endAppearanceTransition();
  if (presented_) presented_->endAppearanceTransition();
}

void ViewController::setTitle(const std::string& title) {
  title_ = title;
  if (navigationItem_) navigationItem_->setTitle(title);
  View::markDisplayChanged();
}

// Built from the title at first request; setTitle keeps an existing item in step afterwards.
std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) {
    navigationItem_ = std::make_shared<NavigationItem>(title_);
  }
  return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr, 0);
  return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
  tabBarItem_ = std::move(item);
  View::markDisplayChanged();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  if (child->parent_.lock().get() == this) return;
  // Leaving the old parent comes first, so a controller is never in two children_ lists. It also
  // means willMoveToParentViewController runs while parent_ is still empty.
  child->removeFromParentViewController();
  child->willMoveToParentViewController(self<ViewController>());
  children_.push_back(child);
  child->parent_ = self<ViewController>();
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // Erasing the list entry may release the parent's last reference, and
  // didMoveToParentViewController still has to run on this object.
  auto keep = self<ViewController>();
  auto& list = parent->children_;
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

// Searches strictly above this controller and follows parent_ links, so a presented screen does
// not find its presenter's navigation controller.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  if (auto presenting = presenting_.lock()) return nullptr;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
  return nullptr;
}

// Each refusal returns before any link or view is changed, and completion is not called then.
void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
  if (!controller || presented_ || controller->presenting_.lock()) return;  // the platform refuses, too
  // The presenter is the top of this controller's parent chain.
  auto presenter = self<ViewController>();
  while (auto p = presenter->parentViewController()) presenter = p;
  if (presenter->presented_) return;
  std::shared_ptr<Window> window = presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
  if (!window) window = Window::keyWindow();
  if (!window) return;
  // Both links are in place before view() below may load the view, so viewDidLoad can already see
  // the presentation.
  presenter->presented_ = controller;
  controller->presenting_ = presenter;
  auto view = controller->view();
  view->setFrame(window->bounds());
  view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  // A screen shown over full screen (an alert, a sheet) leaves the presenter on screen, so the
  // presenter hears nothing of it: a screen that reloads or stops its sound on appearing or
  // disappearing must not do so for an alert.
  const bool covers = controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen;
  if (covers) presenter->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  // Above the presenter's view, below views the app put straight onto the window.
  std::vector<std::shared_ptr<View>> subs = window->subviews();
  auto presenterView = presenter->isViewLoaded() ? presenter->view() : nullptr;
  auto it = std::find(subs.begin(), subs.end(), presenterView);
  if (it != subs.end()) window->insertSubviewAbove(view, presenterView);
  else window->addSubview(view);
  // The screen on top has changed: the status bar takes its style.
  if (covers) Application::shared()->statusBarAppearanceChanged();
  if (animated) fadeForTransition(*controller, true);
  // Weak references: a delayed closing step must not keep either screen alive.
  std::weak_ptr<ViewController> weakPresenter = presenter, weakPresented = controller;
  // If an unanimated dismissal has already finished, beingDismissed_ is false again, but
  // presented_ no longer equals c, so the presenter's view stays in the window. The completion
  // runs in either case.
  auto finish = [weakPresenter, weakPresented, covers, completion] {
    auto p = weakPresenter.lock();
    auto c = weakPresented.lock();
    // Dismissed before this presentation ended: the dismissal has put the presenter back and ends
    // both screens' transitions itself.
    if (!(c && c->beingDismissed_)) {
      // A screen that lets its presenter show through keeps the presenter's view beneath it.
      if (covers && p && p->isViewLoaded() && c && p->presented_ == c) p->view()->removeFromSuperview();
      if (covers && p) p->endAppearanceTransition();
      if (c) c->endAppearanceTransition();
    }
    if (completion) completion();
  };
  finishTransition(animated, std::move(finish));
}

// Finds the presenter first. If A presents B and B's child C asks, the climb goes from C to B; B
// presents nothing, so A becomes the presenter and B is dismissed. With no presentation to end, it
// returns without calling completion.
void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  auto presenter = self<ViewController>();
  if (!presented_) {
    // Asked of the presented one: its presenter dismisses it.
    while (auto p = presenter->parentViewController()) presenter = p;
    if (!presenter->presented_) {
      if (auto by = presenter->presenting_.lock()) presenter = by;
      else return;
    }
  }
  auto controller = presenter->presented_;
  if (!controller) return;
  // Whatever the dismissed one presented goes too.
  if (controller->presented_) controller->dismissViewController(false);
  // The nested dismissal above was unanimated and so is complete: a view that had been covered is
  // back in its window before that window is read below.
  controller->beingDismissed_ = true;
  auto window = controller->isViewLoaded() ? controller->view()->window() : Window::keyWindow();
  controller->beginAppearanceTransition(false, animated);
  // A full-screen presentation took the presenter's view out of the window once it ended; one cut
  // short left it there, and then nothing is inserted. The frame is set anew because the view
  // missed size changes while it was out.
  if (window && presenter->isViewLoaded() && !presenter->view()->superview()) {
    auto pv = presenter->view();
    pv->setFrame(window->bounds());
    if (controller->isViewLoaded() && controller->view()->superview() == window) window->insertSubviewBelow(pv, controller->view());
    else window->insertSubview(pv, 0);
  }
  // The presenter of a screen shown over full screen never left the screen.
  const bool covered = controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen;
  if (covered) presenter->beginAppearanceTransition(true, animated);
  if (animated) fadeForTransition(*controller, false);
  std::weak_ptr<ViewController> weakPresenter = presenter;
  // Holds the controller strongly, since clearing presented_ may drop its last other owner.
  auto finish = [weakPresenter, controller, covered, completion] {
    // Removal precedes endAppearanceTransition, which checks for a window to decide whether the
    // screen's raised alerts go too.
    if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
    controller->endAppearanceTransition();
    controller->presenting_.reset();
    controller->beingDismissed_ = false;
    if (auto p = weakPresenter.lock()) {
      // Cleared before the presenter's own end, so that isn't forwarded to the dismissed screen,
      // and before completion, which may therefore present another controller.
      if (p->presented_ == controller) p->presented_.reset();
      if (covered) p->endAppearanceTransition();
    }
    // The screen beneath is on top again: the status bar takes its style back.
    if (covered) Application::shared()->statusBarAppearanceChanged();
    if (completion) completion();
  };
  finishTransition(animated, std::move(finish));
}

// Only CrossDissolve fades; other styles switch without an animation here. Appearing runs opacity
// from 0 to 1, dismissing from 1 to 0, over the same duration after which the closing step runs.
void ViewController::fadeForTransition(ViewController& presented, bool appearing) {
  if (presented.modalTransitionStyle() != ModalTransitionStyle::CrossDissolve || !presented.isViewLoaded()) return;
  LayerAnimation fade;
  fade.keyPath = "opacity";
  fade.fromValue = appearing ? 0.0 : 1.0;
  fade.toValue = appearing ? 1.0 : 0.0;
  fade.duration = kTransitionDuration;
  presented.view()->addAnimation(fade, "modalTransition");
}

// Unanimated, the closing step and the caller's completion run before this returns. Animated, the
// interaction hold lasts for the delay and is released before the closing step.
void ViewController::finishTransition(bool animated, std::function<void()> finish) {
  if (!animated) {
    finish();
    return;
  }
  auto hold = std::make_shared<Application::InteractionHold>();
  sys::MainLoop::shared().postDelayed(kTransitionDuration, [hold, finish = std::move(finish)] {
    hold->release();
    finish();
  });
}

void ViewController::setNeedsStatusBarAppearanceUpdate() { Application::shared()->statusBarAppearanceChanged(); }

// Events climb to the superview of the loaded view, then to the parent, then to the presenter;
// asking never loads a view.
std::shared_ptr<Responder> ViewController::nextResponder() const {
  if (view_)
    if (auto sup = view_->superview()) return sup;
  if (auto p = parent_.lock()) return p;
  return presenting_.lock();
}

void ViewController::simulateMemoryWarning() {
  didReceiveMemoryWarning();
  // Iterates over a copy, because a child's handler may add or remove children.
  for (auto& child : std::vector(children_)) child->simulateMemoryWarning();
}

}  // namespace ui
