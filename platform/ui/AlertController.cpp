/*
 * Presents an alert or action sheet as a view controller. Actions and text fields are collected
 * first, and loadView() turns them into an AlertPanel once, so one added after that gets no button
 * or input line. A tap comes back from the panel as a display position, is mapped to the action's
 * index, and ends in tapAction(). While on screen the controller is registered with RaisedAlerts,
 * which can dismiss it through a callback.
 */
#include "ui/AlertController.h"

#include "sys/Device.h"
#include "ui/AlertPanel.h"
#include "ui/RaisedAlerts.h"

namespace ui {

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
  setTitle(title);
  // The screen that presents it shows, dimmed, around and behind the alert or sheet.
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(AlertAction action) { actions_.push_back(std::move(action)); }

void AlertController::addTextField(std::string placeholder, bool secure) { fields_.push_back({std::move(placeholder), secure}); }

// Empty until loadView() has made the panel, since the texts live only in its input lines.
std::vector<std::string> AlertController::textFieldTexts() const {
  std::vector<std::string> out;
  if (panel_)
    for (auto& in : panel_->inputs()) out.push_back(in->text());
  return out;
}

void AlertController::loadView() {
  const bool sheet = style_ == AlertControllerStyle::ActionSheet;
  // Maps display position to index in actions_. An alert with OK (0) and Cancel (1) gives {1, 0},
  // so a tap at position 0 runs action 1.
  std::vector<std::size_t> order;
  std::optional<std::size_t> cancel;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // Only the first cancel action is moved; a second one keeps its place among the others.
    if (actions_[i].style == AlertActionStyle::Cancel && !cancel) cancel = i;
    else order.push_back(i);
  }
  if (cancel) {
    if (!sheet && actions_.size() == 2) order.insert(order.begin(), *cancel);
    else order.push_back(*cancel);
  }
  std::vector<AlertPanel::ButtonSpec> specs;
  for (auto i : order) {
    const auto& a = actions_[i];
    specs.push_back({a.title, a.style == AlertActionStyle::Cancel, a.style == AlertActionStyle::Destructive,
                     sheet && a.style == AlertActionStyle::Cancel});
  }
  panel_ = std::make_shared<AlertPanel>(sheet ? AlertPanel::Style::Sheet : AlertPanel::Style::Alert, title(), message_);
  panel_->setFrame(Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  setView(panel_);
  // build() can mark only the last line as secure; the loop below then gives each line its own
  // flag.
  panel_->build(specs, int(fields_.size()), !fields_.empty() && fields_.back().second);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    panel_->inputs()[i]->setPlaceholder(fields_[i].first);
    panel_->inputs()[i]->setSecureTextEntry(fields_[i].second);
  }
  std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(shared_from_this());
  // The controller owns the panel and the panel owns this closure, so a strong pointer here would
  // keep both alive for good.
  panel_->onTap = [weak, order](std::size_t position) {
    if (auto c = weak.lock()) c->tapAction(order[position]);
  };
}

void AlertController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The screen it came over: presented from the top of a parent chain, it looks down that chain.
  std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(shared_from_this());
  RaisedAlerts::raised(this, RaisedAlerts::screenOnTop(presentingViewController(), this), [weak] {
    if (auto c = weak.lock()) c->dismissViewController(false);
  });
}

void AlertController::viewDidDisappear(bool animated) {
  RaisedAlerts::gone(this);
  ViewController::viewDidDisappear(animated);
}

// An index out of range is ignored. The handler and action are copied into the completion because
// it may run when this controller is already gone.
void AlertController::tapAction(std::size_t index) {
  if (index >= actions_.size()) return;
  auto keep = shared_from_this();
  const AlertAction action = actions_[index];
  auto handler = action.handler;
  dismissViewController(false, [handler, action] {
    if (handler) handler(action);
  });
}

}  // namespace ui
