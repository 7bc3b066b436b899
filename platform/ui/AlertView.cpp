/*
 * Shows the older alert and action sheet as views laid directly over a window. Showing one builds
 * an AlertPanel, adds it to the window and registers with RaisedAlerts, whose callback dismisses
 * it with the cancel index. A tap tells the delegate, then the closure, then dismisses; a
 * dismissal by other means skips the click notices. Both classes use visible_ to ignore a second
 * show or a second dismissal.
 */
#include "ui/AlertView.h"

#include <algorithm>

#include "ui/AlertPanel.h"
#include "ui/RaisedAlerts.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Alerts in the order they were shown. The entries are weak, so this list keeps no alert alive;
// readers must skip the expired ones.
std::vector<std::weak_ptr<AlertView>>& shownAlerts() {
  static std::vector<std::weak_ptr<AlertView>> alerts;
  return alerts;
}
}  // namespace

// Without a cancel title cancelIndex_ stays -1 and the other buttons start at index 0 instead of
// 1.
AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  if (cancelButtonTitle) {
    cancelIndex_ = 0;
    titles_.push_back(*cancelButtonTitle);
  }
  for (auto& t : otherButtonTitles) titles_.push_back(t);
  setBackgroundColor(std::nullopt);
}

AlertView::~AlertView() = default;

int AlertView::addButtonWithTitle(const std::string& title) {
  titles_.push_back(title);
  return int(titles_.size()) - 1;
}

// Gives -1 when there is no button besides cancel: {"Cancel"} gives -1, {"Cancel", "OK"} gives 1,
// and {"OK"} without a cancel button gives 0.
int AlertView::firstOtherButtonIndex() const {
  if (titles_.size() <= (cancelIndex_ >= 0 ? 1u : 0u)) return -1;
  return cancelIndex_ == 0 ? 1 : 0;
}

std::string AlertView::buttonTitleAtIndex(int i) const { return i >= 0 && i < int(titles_.size()) ? titles_[i] : std::string(); }

// Reads the input line itself once there is a panel; before that, or for an index with no line, it
// reads the text set in advance.
std::string AlertView::textAtIndex(int i) const {
  if (panel_ && i >= 0 && i < int(panel_->inputs().size())) return panel_->inputs()[i]->text();
  return i >= 0 && i < int(pendingTexts_.size()) ? pendingTexts_[i] : std::string();
}

// Before show() the text is stored for later. Setting index 1 first leaves an empty text at index
// 0. A negative index is ignored.
void AlertView::setTextAtIndex(int i, const std::string& text) {
  if (i < 0) return;
  if (panel_ && i < int(panel_->inputs().size())) return panel_->inputs()[i]->setText(text);
  if (int(pendingTexts_.size()) <= i) pendingTexts_.resize(i + 1);
  pendingTexts_[i] = text;
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
  std::vector<std::shared_ptr<AlertView>> out;
  for (auto& w : shownAlerts())
    if (auto a = w.lock(); a && a->visible_) out.push_back(a);
  return out;
}

void AlertView::show() {
  auto window = Window::keyWindow();
  if (!window || visible_) return;
  // Display order: two buttons side by side with cancel on the left; more stacked with cancel last.
  std::vector<int> order;
  for (int i = 0; i < int(titles_.size()); ++i)
    if (i != cancelIndex_) order.push_back(i);
  if (cancelIndex_ >= 0) {
    if (titles_.size() == 2) order.insert(order.begin(), cancelIndex_);
    else order.push_back(cancelIndex_);
  }
  std::vector<AlertPanel::ButtonSpec> specs;
  for (int i : order) specs.push_back({titles_[i], i == cancelIndex_, false, false});
  const int inputs = style_ == AlertViewStyle::Default ? 0 : style_ == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
  panel_ = std::make_shared<AlertPanel>(AlertPanel::Style::Alert, title_, message_);
  // The flag is also true for the default style, where it has no effect because there are no input
  // lines.
  panel_->build(specs, inputs, style_ != AlertViewStyle::PlainTextInput);
  // These are texts set before showing or saved by an earlier dismissal, so an alert shown again
  // keeps what was typed.
  for (std::size_t i = 0; i < pendingTexts_.size() && i < panel_->inputs().size(); ++i) panel_->inputs()[i]->setText(pendingTexts_[i]);
  std::weak_ptr<AlertView> weak = self<AlertView>();
  panel_->onTap = [weak, order](std::size_t position) {
    if (auto a = weak.lock()) a->tapped(order[position]);
  };
  setFrame(window->bounds());
  panel_->setFrame(bounds());
  panel_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  addSubview(panel_);
  window->addSubview(self<View>());
  visible_ = true;
  shownAlerts().push_back(weak);
  // An alert that outlives screens is registered with no screen. Otherwise the callback dismisses
  // it with cancelIndex_, which is -1 if it has no cancel button.
  RaisedAlerts::raised(this, outlivesScreen_ ? nullptr : RaisedAlerts::screenOnTop(*window), [weak] {
    if (auto a = weak.lock()) a->dismissWithClickedButtonIndex(a->cancelIndex_, false);
  });
}

// The delegate or the closure may dismiss the alert itself; the last call then finds visible_
// false and does nothing. keep holds the alert alive even if they drop their references to it.
void AlertView::tapped(int index) {
  auto keep = self<AlertView>();
  if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
  if (onButton) onButton(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
  if (!visible_) return;
  auto keep = self<AlertView>();
  // Saves the typed texts first, so the delegate calls below and a later show() find them in
  // pendingTexts_ too.
  if (panel_)
    for (std::size_t i = 0; i < panel_->inputs().size(); ++i) {
      if (pendingTexts_.size() <= i) pendingTexts_.resize(i + 1);
      pendingTexts_[i] = panel_->inputs()[i]->text();
    }
  if (auto d = delegate_.lock()) d->alertViewWillDismissWithButtonIndex(*this, index);
  // Cleared before the view is taken down, so a dismissal that comes in during the steps below
  // returns at once.
  visible_ = false;
  RaisedAlerts::gone(this);
  endEditing(true);
  removeFromSuperview();
  auto& list = shownAlerts();
  // Removes this alert and, in the same pass, entries whose alert no longer exists.
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& w) { auto a = w.lock(); return !a || a.get() == this; }), list.end());
  if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

// Indices follow the display order: a destructive button, two others and a cancel button get 0, 1
// and 2, and 3. A missing destructive or cancel button leaves its index at -1.
ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
  if (destructiveButtonTitle) {
    destructiveIndex_ = 0;
    titles_.push_back(*destructiveButtonTitle);
  }
  for (auto& t : otherButtonTitles) titles_.push_back(t);
  if (cancelButtonTitle) {
    cancelIndex_ = int(titles_.size());
    titles_.push_back(*cancelButtonTitle);
  }
}

std::string ActionSheet::buttonTitleAtIndex(int i) const { return i >= 0 && i < int(titles_.size()) ? titles_[i] : std::string(); }

// A null view, or one that is in no window, falls back to the key window; with no window at all
// nothing is shown.
void ActionSheet::showInView(const std::shared_ptr<View>& view) {
  auto window = view ? view->window() : nullptr;
  if (!window) window = Window::keyWindow();
  if (!window || visible_) return;
  std::vector<AlertPanel::ButtonSpec> specs;
  for (int i = 0; i < int(titles_.size()); ++i) specs.push_back({titles_[i], i == cancelIndex_, i == destructiveIndex_, i == cancelIndex_});
  panel_ = std::make_shared<AlertPanel>(AlertPanel::Style::Sheet, title_, "");
  panel_->build(specs, 0, false);
  std::weak_ptr<ActionSheet> weak = self<ActionSheet>();
  // No order table is needed as in AlertView, because titles_ is already in display order and the
  // position is the button index. The locked pointer s keeps the sheet alive through all three
  // calls.
  panel_->onTap = [weak](std::size_t index) {
    auto s = weak.lock();
    if (!s) return;
    if (auto d = s->delegate_.lock()) d->actionSheetClickedButtonAtIndex(*s, int(index));
    if (s->onButton) s->onButton(*s, int(index));
    s->dismissWithClickedButtonIndex(int(index), true);
  };
  setFrame(window->bounds());
  panel_->setFrame(bounds());
  addSubview(panel_);
  window->addSubview(self<View>());
  visible_ = true;
  RaisedAlerts::raised(this, RaisedAlerts::screenOnTop(*window), [weak] {
    if (auto s = weak.lock()) s->dismissWithClickedButtonIndex(s->cancelIndex_, false);
  });
}

// The delegate hears of it only after the sheet has left the window; unlike an alert, a sheet
// sends no notice beforehand.
void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
  if (!visible_) return;
  auto keep = self<ActionSheet>();
  visible_ = false;
  RaisedAlerts::gone(this);
  removeFromSuperview();
  if (auto d = delegate_.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace ui
