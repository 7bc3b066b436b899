/*
 * Shows a bar of buttons for the menu items that a responder on the first responder's chain can
 * perform, and sends a tapped item's action to the first such responder. The items and the target
 * are set first; setMenuVisible(true) then measures, builds and attaches the bar. Layouts and
 * notifications can call back into the controller meanwhile, so a show takes a number from shows_
 * and gives up once another show or hide has moved it on.
 */
#include "ui/MenuController.h"

#include <algorithm>
#include <utility>

#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Responder.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kItemWidth = 56;
constexpr double kBarHeight = 36;

// The responder on the chain from the first responder that can perform `action`.
std::shared_ptr<Responder> performerFor(const std::string& action) {
  for (auto r = Responder::currentFirstResponder(); r; r = r->nextResponder()) {
    auto* performer = dynamic_cast<MenuActionResponder*>(r.get());
    if (performer && performer->canPerformMenuAction(action)) return r;
  }
  return nullptr;
}

}  // namespace

MenuController& MenuController::sharedMenuController() {
  static MenuController controller;
  return controller;
}

void MenuController::setMenuItems(std::vector<MenuItem> items) {
  items_ = std::move(items);
  // A full show rebuilds the bar, and hides it if none of the new items can be performed.
  if (visible_) setMenuVisible(true);
}

void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
  // Only stored: a bar already on show stays where it is until the next show.
  targetRect_ = rect;
  targetView_ = view;
}

std::vector<MenuItem> MenuController::visibleItems() const {
  std::vector<MenuItem> shown;
  if (!visible_) return shown;
  for (const MenuItem& item : items_)
    if (performerFor(item.action)) shown.push_back(item);
  return shown;
}

void MenuController::setMenuVisible(bool visible, bool animated) {
  if (!visible) return hide();
  const int call = ++shows_;
  auto target = targetView_.lock();
  auto window = target ? target->window() : nullptr;
  // The target's place is read before anything here changes: reading it runs the layouts still
  // pending above it, which may take it off its window or show or hide this menu meanwhile.
  const Rect anchor = window ? target->convertRect(targetRect_, nullptr) : Rect{};
  if (call != shows_) return;
  std::vector<MenuItem> shown;
  for (const MenuItem& item : items_)
    if (performerFor(item.action)) shown.push_back(item);
  // A menu left from an earlier show goes away here too, rather than staying up with old items or
  // at an old place.
  if (shown.empty() || !window || target->window() != window) return hide();
  removeMenuView();
  sys::NotificationCenter::defaultCenter().post(WillShowMenuNotification, this);
  // An observer that showed or hid the menu has the last word. One that merely took the target off
  // its window is caught by the next check.
  if (call != shows_) return;
  if (target->window() != window) return hide();
  visible_ = true;
  // A dark bar of buttons above the target (below it when there is no room above).
  double width = kItemWidth * static_cast<double>(shown.size());
  // Centred on the target, 4 points clear of the edges: three items (168 wide) in a 320 window
  // start between 4 and 148. The inner max keeps the upper limit from falling below the lower,
  // which std::clamp does not allow, when the bar is too wide.
  double x = std::clamp(anchor.midX() - width / 2, 4.0, std::max(4.0, window->bounds().width() - width - 4));
  // The bar and its gap take 42 points, so it fits above a target whose top is at 62 or lower down
  // the window; from 50 it would start at 8, and goes below instead.
  double y = anchor.minY() - kBarHeight - 6 >= 20 ? anchor.minY() - kBarHeight - 6 : anchor.maxY() + 6;
  menuView_ = std::make_shared<View>(Rect{x, y, width, kBarHeight});
  menuView_->setBackgroundColor(Color::black().withAlpha(0.85));
  menuView_->setCornerRadius(6);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto button = std::make_shared<Button>(Rect{kItemWidth * i, 0, kItemWidth, kBarHeight});
    button->setTitle(shown[i].title);
    button->setTitleColor(Color::white());
    std::string title = shown[i].title;
    button->addAction([title](Control&) { MenuController::sharedMenuController().tapItem(title); },
                      ControlEvent::TouchUpInside);
    menuView_->addSubview(button);
  }
  window->addSubview(menuView_);
}

void MenuController::hide() {
  // Counted even with nothing visible, so that a show still under way notices the hide.
  ++shows_;
  removeMenuView();
  if (!visible_) return;
  visible_ = false;
  sys::NotificationCenter::defaultCenter().post(DidHideMenuNotification, this);
}

bool MenuController::tapItem(const std::string& title) {
  if (!visible_) return false;
  auto it = std::find_if(items_.begin(), items_.end(), [&](const MenuItem& m) { return m.title == title; });
  if (it == items_.end()) return false;
  auto performer = performerFor(it->action);
  if (!performer) {
    setMenuVisible(false);
    return false;
  }
  // Copied before hiding, because an observer of the hide may replace items_ and leave the
  // iterator dangling. The performer is likewise found beforehand.
  std::string action = it->action;
  setMenuVisible(false);
  dynamic_cast<MenuActionResponder*>(performer.get())->performMenuAction(action);
  return true;
}

void MenuController::touchBegan(const View* hit) {
  if (!visible_) return;
  if (hit && menuView_ && hit->isDescendantOf(menuView_.get())) return;
  setMenuVisible(false);
}

void MenuController::viewLeftWindow(const View& view) {
  if (!visible_ || &view == menuView_.get()) return;
  auto target = targetView_.lock();
  // A target that no longer exists hides the menu, whichever view left.
  if (target && !target->isDescendantOf(&view)) return;
  setMenuVisible(false);
}

Rect MenuController::menuFrame() const { return menuView_ ? menuView_->frame() : Rect{}; }

void MenuController::removeMenuView() {
  // Taken out first: the bar leaving the window comes back here through viewLeftWindow.
  if (auto menu = std::exchange(menuView_, nullptr)) menu->removeFromSuperview();
}

void MenuController::reset() {
  // Stops a show under way, as hide() does, but posts no notification.
  ++shows_;
  removeMenuView();
  items_.clear();
  targetView_.reset();
  targetRect_ = {};
  visible_ = false;
}

}  // namespace ui
