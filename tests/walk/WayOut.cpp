#include "WayOut.h"

#include <vector>

#include "WalkTree.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace walk {

namespace {

// A target by what it is and where: two alike controls on a screen are two ways to try.
std::string wayOutKey(const std::string& described, ui::Point at) {
  return described + " @" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
}

}  // namespace

void WayOut::clicking(ui::Window& window, ui::Point at, const std::string& described, ui::Point aim) {
  auto top = tree::topScreen(window);
  if (!top || top != screen_.lock() || described.empty() || ui::Application::shared()->isIgnoringInteractionEvents())
    return;
  window.layoutIfNeeded();
  auto hit = window.hitTest(window.convertPointFrom(at, nullptr), nullptr);
  if (!hit) return;
  for (const auto& t : tree::targets(window))
    if (t.description == described && wayOutKey(t.description, t.point) == wayOutKey(described, aim) &&
        hit->isDescendantOf(t.view.get()))
      clicked_.insert(wayOutKey(described, aim));
}

namespace {

// A way back shows on `top` now: a back or left item, an edge swipe back, or the tab bar.
bool showsWayBack(ui::Window& window, const ui::ViewController& top) {
  if (auto nav = top.navigationController();
      nav && nav->viewControllers().size() >= 2 && nav->interactivePopGestureRecognizer()->isEnabled())
    return true;
  for (const auto& t : tree::targets(window))
    if (t.onTop && (t.inTabBar || (t.inNavigationBar && t.point.x < 90))) return true;
  return false;
}

}  // namespace

std::optional<std::string> WayOut::check(ui::Window& window, std::size_t event, double now) {
  if (ui::Application::shared()->isIgnoringInteractionEvents()) return std::nullopt;
  auto top = tree::topScreen(window);
  if (!top || !top->isVisible()) return std::nullopt;
  if (top != screen_.lock()) {
    screen_ = top;
    since_ = event;
    sinceTime_ = now;
    clicked_.clear();
    wayBackSeen_ = false;
  }
  // An alert, a sheet, the drawer or a wait overlay over it decides what a click does for now.
  for (const auto& laid : tree::laidOnWindow(window))
    if (tree::shownOnWindow(*laid)) return std::nullopt;
  if (wayBackSeen_ || (wayBackSeen_ = showsWayBack(window, *top))) return std::nullopt;
  if (event < since_ + kEvents || now < sinceTime_ + kSeconds) return std::nullopt;
  std::vector<std::string> own;
  for (const auto& t : tree::targets(window)) {
    if (!t.onTop) continue;
    if (t.kind == tree::Target::Scroll || !(t.inNavigationBar || t.view->isDescendantOf(top->view().get()))) continue;
    if (!clicked_.count(wayOutKey(t.description, t.point))) return std::nullopt;  // not tried yet
    own.push_back(t.description);
  }
  std::string list;
  for (const auto& d : own) list += (list.empty() ? "" : ", ") + d;
  return tree::name(*top) + " offers no way out: no back item, no edge swipe, no tab bar, and it stayed on top " +
         std::to_string(event - since_) + " events after it came, its every control clicked (" +
         (list.empty() ? std::string("it has none") : list) + ")";
}

}  // namespace walk
