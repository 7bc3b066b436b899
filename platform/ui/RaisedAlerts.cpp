/*
 * Keeps one process-wide list of the alerts now showing, each with its owning screen and a closure
 * that closes it. raised() adds an entry and gone() drops it without running the closure, while
 * the two take-down calls pick entries and run theirs. screenOnTop() walks the controller tree to
 * find the screen a new alert would belong to.
 */
#include "ui/RaisedAlerts.h"

#include <algorithm>
#include <vector>

#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

struct Raised {
  const void* alert = nullptr;
  std::weak_ptr<ViewController> owner;
  // Kept apart from `owner` because an expired weak pointer looks the same as one that was never
  // set.
  bool tied = false;  // to a screen; an untied one outlives them all
  std::function<void()> takeDown;
};

std::vector<Raised>& raisedList() {
  static std::vector<Raised> list;
  return list;
}

// Takes down the ones `pick` chooses; a take-down may raise or close others meanwhile.
void takeDownWhere(const std::function<bool(const Raised&)>& pick) {
  // Chosen entries leave the list before a closure runs: a closure that calls raised() or gone()
  // changes the vector, which would invalidate the iterators of the loop below.
  std::vector<std::function<void()>> closing;
  auto& list = raisedList();
  for (auto it = list.begin(); it != list.end();) {
    if (pick(*it)) {
      closing.push_back(std::move(it->takeDown));
      it = list.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& close : closing)
    if (close) close();
}

}  // namespace

void RaisedAlerts::raised(const void* alert, const std::shared_ptr<ViewController>& owner,
                          std::function<void()> takeDown) {
  // Raising the same alert again replaces its entry, so the list holds at most one per address.
  gone(alert);
  raisedList().push_back(Raised{alert, owner, owner != nullptr, std::move(takeDown)});
}

void RaisedAlerts::gone(const void* alert) {
  auto& list = raisedList();
  list.erase(std::remove_if(list.begin(), list.end(), [alert](const Raised& r) { return r.alert == alert; }), list.end());
}

void RaisedAlerts::screenLeft(const ViewController& screen) {
  takeDownWhere([&screen](const Raised& r) {
    if (!r.tied) return false;
    auto owner = r.owner.lock();
    return !owner || owner.get() == &screen;
  });
}

void RaisedAlerts::takeDownScreensAlerts() {
  takeDownWhere([](const Raised& r) { return r.tied; });
}

std::shared_ptr<ViewController> RaisedAlerts::screenOnTop(const Window& window) {
  return screenOnTop(window.rootViewController());
}

std::shared_ptr<ViewController> RaisedAlerts::screenOnTop(std::shared_ptr<ViewController> screen,
                                                          const ViewController* except) {
  // The limit of 64 steps ends the walk even if the controllers form a cycle.
  for (int depth = 0; screen && depth < 64; ++depth) {
    std::shared_ptr<ViewController> next = screen->presentedViewController();
    // An excluded screen counts as not presented, so the walk can still go down into this one's
    // navigation or tab child.
    if (next.get() == except) next = nullptr;
    // A screen on its way out is no longer the one on top: what comes meanwhile is its presenter's.
    if (next && next->isBeingDismissed()) next = nullptr;
    if (!next) {
      if (auto navigation = std::dynamic_pointer_cast<NavigationController>(screen))
        next = navigation->topViewController();
      else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(screen))
        next = tabs->selectedViewController();
    }
    if (!next) break;
    screen = next;
  }
  return screen;
}

}  // namespace ui
