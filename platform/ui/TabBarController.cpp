/*
 * Puts the selected child controller's view in a container, with the tab bar along the bottom.
 * selected_ is an index into controllers_, and the bar's items are taken from that list in the
 * same order. Taps and selections in code both go through setSelectedIndex, which swaps the views
 * with the help of show. Before the view is loaded a selection is just recorded, and loadView
 * shows it later. The object has to be owned by a shared_ptr, since tabBar and loadView call
 * shared_from_this.
 */
#include "ui/TabBarController.h"

#include <algorithm>

#include "sys/Device.h"

namespace ui {

class TabBarController::Container : public View {
 public:
  // The owner is weak because the controller holds this view; a strong pointer back would be a
  // cycle.
  Container(const Rect& frame, std::weak_ptr<TabBarController> owner) : View(frame), owner_(std::move(owner)) {}
  void layoutSubviews() override {
    auto tab = owner_.lock();
    if (!tab) return;
    const Rect b = bounds();
    tab->tabBar()->setFrame({0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
    // isViewLoaded is asked first so that layout does not load a view; the superview test skips
    // one not attached here.
    if (auto sel = tab->selectedViewController(); sel && sel->isViewLoaded() && sel->view()->superview().get() == this)
      sel->view()->setFrame({0, 0, b.width(), b.height() - TabBar::kHeight});
  }
  const char* className() const override { return "TabBarView"; }

 private:
  std::weak_ptr<TabBarController> owner_;
};

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

std::shared_ptr<TabBar> TabBarController::tabBar() {
  if (!bar_) {
    bar_ = std::make_shared<TabBar>(Rect(0, sys::Device::screenHeight() - TabBar::kHeight, sys::Device::screenWidth(), TabBar::kHeight));
    bar_->setDelegate(std::static_pointer_cast<TabBarController>(shared_from_this()));
  }
  return bar_;
}

void TabBarController::loadView() {
  setView(std::make_shared<Container>(Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()),
                                      std::static_pointer_cast<TabBarController>(shared_from_this())));
  // The bar goes in before show, which inserts the child's view below it.
  view()->addSubview(tabBar());
  if (selected_ < controllers_.size()) show(selected_);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
  auto old = selectedViewController();
  for (auto& c : controllers_)
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
      if (c == old && isVisible()) c->beginAppearanceTransition(false, false);
      if (c->isViewLoaded()) c->view()->removeFromSuperview();
      if (c == old && isVisible()) c->endAppearanceTransition();
      c->removeFromParentViewController();
    }
  controllers_ = std::move(controllers);
  std::vector<std::shared_ptr<TabBarItem>> items;
  for (auto& c : controllers_) {
    addChildViewController(c);
    items.push_back(c->tabBarItem());
  }
  tabBar()->setItems(std::move(items));
  auto it = std::find(controllers_.begin(), controllers_.end(), old);
  // The selection follows the controller, not the index: with B selected in A, B, C, a new list B,
  // D gives 0 and B's view stays in place. If B is gone, the first controller is shown.
  selected_ = it != controllers_.end() ? std::size_t(it - controllers_.begin()) : 0;
  if (isViewLoaded() && !controllers_.empty()) {
    const bool fresh = it == controllers_.end();
    if (fresh) show(selected_);
    else tabBar()->setSelectedItem(controllers_[selected_]->tabBarItem());
  } else if (!controllers_.empty()) {
    tabBar()->setSelectedItem(controllers_[selected_]->tabBarItem());
  }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
  auto it = std::find(controllers_.begin(), controllers_.end(), controller);
  if (it != controllers_.end()) setSelectedIndex(std::size_t(it - controllers_.begin()));
}

void TabBarController::setSelectedIndex(std::size_t index) {
  if (index >= controllers_.size()) return;
  // Already in place, so no appearance calls are made. A selected controller whose view is not
  // attached goes on to show.
  if (index == selected_ && isViewLoaded() && controllers_[index]->isViewLoaded() && controllers_[index]->view()->superview()) {
    tabBar()->setSelectedItem(controllers_[index]->tabBarItem());
    return;
  }
  auto old = selectedViewController();
  // Set before the transitions, so selectedViewController and childrenOnScreen already give the
  // new controller while they run.
  selected_ = index;
  if (!isViewLoaded()) {
    tabBar()->setSelectedItem(controllers_[index]->tabBarItem());
    return;
  }
  const bool onScreen = isVisible();
  auto next = controllers_[index];
  // On screen, going from A to B nests the calls: A begins to disappear, B begins and ends
  // appearing, then A ends.
  if (onScreen && old && old != next) old->beginAppearanceTransition(false, false);
  if (old && old != next && old->isViewLoaded()) old->view()->removeFromSuperview();
  show(index);
  if (onScreen && old && old != next) old->endAppearanceTransition();
}

void TabBarController::show(std::size_t index) {
  auto next = controllers_[index];
  const bool onScreen = isVisible();
  auto v = next->view();
  const Rect b = view()->bounds();
  v->setFrame({0, 0, b.width(), b.height() - TabBar::kHeight});
  if (onScreen) next->beginAppearanceTransition(true, false);
  view()->insertSubviewBelow(v, tabBar());
  if (onScreen) next->endAppearanceTransition();
  tabBar()->setSelectedItem(next->tabBarItem());
}

void TabBarController::tabBarDidSelectItem(TabBar&, const std::shared_ptr<TabBarItem>& item) {
  auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](auto& c) { return c->tabBarItem() == item; });
  if (it == controllers_.end()) return;
  // Keeps the controller alive if a delegate call drops the last other reference.
  auto keep = shared_from_this();
  auto d = delegate();
  // A refusal needs no undoing, as the bar leaves its highlight alone until setSelectedItem is
  // called.
  if (d && !d->shouldSelectViewController(*this, *it)) return;
  // For the tab already showing this returns early, yet the delegate has been asked and is still
  // told.
  setSelectedIndex(std::size_t(it - controllers_.begin()));
  if (d) d->didSelectViewController(*this, *it);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenOnScreen() const {
  if (auto s = selectedViewController()) return {s};
  return {};
}

bool TabBarController::shouldAutorotate() const {
  auto s = selectedViewController();
  return s ? s->shouldAutorotate() : false;
}

unsigned TabBarController::supportedInterfaceOrientations() const {
  auto s = selectedViewController();
  // With no controllers there is nothing to ask, so portrait is the answer, just as
  // shouldAutorotate gives false.
  return s ? s->supportedInterfaceOrientations() : InterfaceOrientationMask::Portrait;
}

}  // namespace ui
