/*
 * Tracks the screen on top and reports two kinds of dead end: a spinner that outlasts all work in
 * flight, and a screen that stays although every way out it showed was tried. Clicks and edge
 * swipes are recorded only for the screen the last full check took up, so checks have to run
 * between events. Recording looks at the tree as it stands, so it must come before the event
 * changes that tree.
 */
#include "WayOut.h"

#include <vector>

#include "WalkTree.h"
#include "sys/MainLoop.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace walk {

namespace {

// A target by what it is and where: two alike controls on a screen are two ways to try.
std::string wayOutKey(const std::string& described, ui::Point at) {
  // Coordinates are cut to whole points, so a target at (187.5, 44.2) gets "@187,44" and a shift
  // within the same point keeps its key.
  return described + " @" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
}

// Whether anything laid straight on the window (an alert, a sheet, the drawer) shows over the screens.
bool covered(ui::Window& window) {
  for (const auto& laid : tree::laidOnWindow(window))
    if (tree::shownOnWindow(*laid)) return true;
  return false;
}

// The edge swipe back `top` offers: its navigation has a screen to go back to and lets the swipe begin.
bool offersSwipe(const ui::ViewController& top) {
  auto nav = top.navigationController();
  // With a single screen on the stack there is nothing to go back to, so the swipe is not counted
  // as a way out.
  return nav && nav->viewControllers().size() >= 2 && nav->interactivePopGestureRecognizer()->isEnabled();
}

// A spinner shown on the window: a wait for something in flight.
std::shared_ptr<ui::View> shownWait(ui::Window& window) {
  for (const auto& view : tree::shownIn(std::static_pointer_cast<ui::View>(window.shared_from_this())))
    if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(view);
        hud && hud->isShowing() && hud->mode() == ui::ProgressHUDMode::Indeterminate && tree::shownOnWindow(*hud))
      return hud;
  return nullptr;
}

}  // namespace

void WayOut::clicking(ui::Window& window, ui::Point at, const std::string& described, ui::Point aim) {
  auto top = tree::topScreen(window);
  if (!top || top != screen_.lock() || described.empty() || ui::Application::shared()->isIgnoringInteractionEvents())
    return;
  window.layoutIfNeeded();
  auto hit = window.hitTest(window.convertPointFrom(at, nullptr), nullptr);
  if (!hit) return;
  // The finger may land off the aim, so the key comes from `aim` while the hit test of `at` must
  // fall within that target's view. A click caught by something drawn over it leaves the target
  // untried.
  for (const auto& t : tree::targets(window))
    if (t.description == described && wayOutKey(t.description, t.point) == wayOutKey(described, aim) &&
        hit->isDescendantOf(t.view.get()))
      clicked_.insert(wayOutKey(described, aim));
}

void WayOut::swipingFromEdge(ui::Window& window) {
  auto top = tree::topScreen(window);
  if (!top || top != screen_.lock() || ui::Application::shared()->isIgnoringInteractionEvents() || covered(window))
    return;
  if (offersSwipe(*top)) swiped_ = true;
}

std::optional<std::string> WayOut::checkWait(ui::Window& window, double now) {
  auto wait = shownWait(window);
  // Another spinner, or none, starts the idle count afresh; -1 means no idle moment has been seen
  // yet.
  if (wait != wait_.lock()) {
    wait_ = wait;
    idleSince_ = -1;
  }
  if (!wait) return std::nullopt;
  const auto inFlight = sys::MainLoop::shared().workInFlight();
  if (!inFlight.empty()) {
    // Any work in flight restarts the count, so only an unbroken idle stretch adds up: idle first
    // seen at 12.0 and still at 15.5 gives 3.5 s.
    idleSince_ = -1;
    return std::nullopt;
  }
  if (idleSince_ < 0) idleSince_ = now;
  if (now - idleSince_ <= kWaitOutlives) return std::nullopt;
  auto top = tree::topScreen(window);
  return tree::describe(*wait) + " over " + (top ? tree::name(*top) : std::string("nothing")) + " still waits " +
         tree::number(now - idleSince_) + " s after nothing was left in flight: it outlived its request";
}

std::optional<std::string> WayOut::check(ui::Window& window, std::size_t event, double now) {
  if (ui::Application::shared()->isIgnoringInteractionEvents()) return std::nullopt;
  // Runs first because it also refreshes `wait_`, which the test further down reads.
  if (auto outlived = checkWait(window, now)) return outlived;
  auto top = tree::topScreen(window);
  if (!top || !top->isVisible()) return std::nullopt;
  if (top != screen_.lock()) {
    screen_ = top;
    since_ = event;
    sinceTime_ = now;
    clicked_.clear();
    barItems_.clear();
    swipeOffered_ = swiped_ = false;
  }
  // An alert, a sheet, the drawer or a wait decides what a click does for now.
  if (covered(window) || !wait_.expired()) return std::nullopt;
  // Once offered, the swipe stays owed until it is made, even if the navigation later disables it.
  swipeOffered_ = swipeOffered_ || offersSwipe(*top);
  std::vector<std::string> own;
  bool untried = swipeOffered_ && !swiped_;
  for (const auto& t : tree::targets(window)) {
    if (!t.onTop || t.kind == tree::Target::Scroll) continue;
    const std::string key = wayOutKey(t.description, t.point);
    // Bar items are remembered across checks and must be tried even if since gone; content counts
    // only while it shows.
    if (t.inNavigationBar || t.inTabBar) barItems_.insert(key);
    else if (!t.view->isDescendantOf(top->view().get())) continue;
    else if (!clicked_.count(key)) untried = true;
    own.push_back(t.description);
  }
  for (const auto& item : barItems_)
    if (!clicked_.count(item)) untried = true;
  // Both limits must pass. The sum also ensures `event` is not below `since_` when they are
  // subtracted for the message.
  if (untried || event < since_ + kEvents || now < sinceTime_ + kSeconds) return std::nullopt;
  std::string list;
  for (const auto& d : own) list += (list.empty() ? "" : ", ") + d;
  return tree::name(*top) + " offers no way out: it stayed on top " + std::to_string(event - since_) +
         " events after it came, its every way out taken and none leaving it (" +
         (list.empty() ? std::string("it has none") : list) + (swipeOffered_ ? ", the edge swipe" : "") + ")";
}

}  // namespace walk
