/*
 * Shows one shared hint strip in a host view and hides it again after a delay. A request fills and
 * places the strip, then show() marks it as shown, fades it in and schedules dismiss(), which
 * clears the mark and collapses the strip. The mark and the delay are process-wide variables
 * without a lock, so calls belong on one thread.
 */
#include "foundation/ZQVHintView.h"

#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
bool shown = false;
double displaySeconds = 0.25;
}  // namespace

std::shared_ptr<ZQVHintView> ZQVHintView::sharedZQVHintView() {
  static std::shared_ptr<ZQVHintView> view = [] {
    auto v = std::make_shared<ZQVHintView>();
    v->icon_ = std::make_shared<ui::ImageView>();
    v->label_ = std::make_shared<ui::Label>();
    return v;
  }();
  return view;
}

bool ZQVHintView::isShowing() { return shown; }

void ZQVHintView::showHintViewWithHint(const std::string& hint, const std::shared_ptr<ui::View>& host, double duration) {
  if (shown || !host) return;
  // Must be set before show(), which reads it for the timer.
  displaySeconds = duration <= 0 ? 0.25 : duration;
  auto view = sharedZQVHintView();
  double W = sys::Device::screenWidth();
  // Set for each hint, because dismiss() leaves the strip at zero height.
  view->setFrame({0, 0, W, 40});
  view->setBackgroundColor(ui::Color::rgb255(255, 247, 223));
  view->icon_->setFrame({11, 11, 17, 17});
  view->icon_->setBackgroundColor(ui::Color::clear());
  view->icon_->setImage(ui::Image::named("que_wanting_icon_image"));
  // The text starts 5 points right of the icon: 11 + 17 + 5 = 33.
  view->label_->setFrame({33, 11, host->frame().width() - 33, 17});
  view->label_->setBackgroundColor(ui::Color::clear());
  view->label_->setText(hint);
  view->label_->setFont(ui::Font::systemFont(12));
  view->label_->setTextColor(ui::Color::rgb255(68, 68, 68));
  view->addSubview(view->icon_);
  view->addSubview(view->label_);
  host->addSubview(view);
  view->show();
}

void ZQVHintView::show() {
  shown = true;
  std::weak_ptr<ZQVHintView> weak = self<ZQVHintView>();
  ui::View::animateWithDuration(0.3, [weak] { if (auto v = weak.lock()) v->setAlpha(1); });
  // The delay runs from the start of the fade-in, not from its end.
  sys::MainLoop::shared().postDelayed(displaySeconds, [weak] { if (auto v = weak.lock()) v->dismiss(); });
}

void ZQVHintView::dismiss() {
  shown = false;
  std::weak_ptr<ZQVHintView> weak = self<ZQVHintView>();
  ui::View::animateWithDuration(0.3, [weak] {
    if (auto v = weak.lock()) {
      v->setAlpha(0);
      v->setFrame({0, 0, sys::Device::screenWidth(), 0});
    }
  });
}
