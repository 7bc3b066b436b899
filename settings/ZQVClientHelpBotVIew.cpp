/*
 * Draws the help bar's two buttons and passes each tap to a closure that the screen sets. create()
 * makes the object and then its subviews; a bar made by the constructor alone stays empty. A mutex
 * guards the closures and a tap works on a copy, so a closure can be replaced from another thread
 * while it runs.
 */
#include "settings/ZQVClientHelpBotVIew.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"

// On a screen 568 points high the bar starts at 455 and ends at 504, the foot of a view that
// begins below the 64-point navigation bar.
ZQVClientHelpBotVIew::ZQVClientHelpBotVIew()
    : ui::View(ui::Rect(0, sys::Device::screenHeight() - kHeight - 64, sys::Device::screenWidth(), kHeight)) {
  setBackgroundColor(ui::Color::white());
}

std::shared_ptr<ZQVClientHelpBotVIew> ZQVClientHelpBotVIew::create() {
  auto bar = std::make_shared<ZQVClientHelpBotVIew>();
  // Not done in the constructor, because showSubView needs shared_from_this, which works only once
  // a shared_ptr owns the object.
  bar->showSubView();
  return bar;
}

void ZQVClientHelpBotVIew::showSubView() {
  const double width = sys::Device::screenWidth();
  const ui::Color lineColor = ui::Color::rgb256(204, 204, 204);
  auto top = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0.5));
  top->setBackgroundColor(lineColor);
  addSubview(top);
  auto divider = std::make_shared<ui::View>(ui::Rect(width / 2, 0, 0.5, kHeight));
  divider->setBackgroundColor(lineColor);
  addSubview(divider);

  auto me = std::static_pointer_cast<ZQVClientHelpBotVIew>(shared_from_this());
  auto makeButton = [&](double x, const char* picture, const char* title, void (ZQVClientHelpBotVIew::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::Rect(x, 0, width / 2, kHeight));
    button->setImage(ui::Image::named(picture));
    button->setTitle(title);
    button->setTitleColor(ui::Color::rgb256(51, 51, 51));
    button->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(16, 16, 15, 15)));
    // Five points apart on each side; the opposite negative insets keep the title's room whole.
    button->setImageEdgeInsets({0, -5, 0, 5});
    button->setTitleEdgeInsets({0, 5, 0, -5});
    button->addTarget(me, action, ui::ControlEvent::TouchUpInside);
    addSubview(button);
    return button;
  };
  button1_ = makeButton(0, "setting_iocn_clientholp_1", "客服热线", &ZQVClientHelpBotVIew::button1Click);
  button2_ = makeButton(width / 2, "setting_iocn_clientholp_2", "意见反馈", &ZQVClientHelpBotVIew::button2Click);
  // The divider stays above the right button's highlight.
  bringSubviewToFront(divider);
}

ZQVClientHelpBotVIew::Block ZQVClientHelpBotVIew::callClientHelpBlock() const {
  std::lock_guard lock(mutex_);
  return callClientHelpBlock_;
}

void ZQVClientHelpBotVIew::setCallClientHelpBlock(Block block) {
  std::lock_guard lock(mutex_);
  callClientHelpBlock_ = std::move(block);
}

ZQVClientHelpBotVIew::Block ZQVClientHelpBotVIew::feedBackClientHelpBlock() const {
  std::lock_guard lock(mutex_);
  return feedBackClientHelpBlock_;
}

void ZQVClientHelpBotVIew::setFeedBackClientHelpBlock(Block block) {
  std::lock_guard lock(mutex_);
  feedBackClientHelpBlock_ = std::move(block);
}

// The closure runs after the getter has released the mutex, so it may itself set either closure
// without a deadlock.
void ZQVClientHelpBotVIew::button1Click() {
  if (auto block = callClientHelpBlock()) block();
}

void ZQVClientHelpBotVIew::button2Click() {
  if (auto block = feedBackClientHelpBlock()) block();
}
