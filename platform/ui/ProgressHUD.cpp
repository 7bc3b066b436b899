/*
 * Puts a box with an indicator and up to two labels over a host view and times its hiding. Setters
 * store a value and ask for layout or a redraw; layoutSubviews() works out box_ and draw() paints
 * it, so the two must agree on sizes. A hide runs from hide() through doHide() to done(), at once
 * or by way of the single main-loop task kept in pending_. The flag showing_ lets a late fade
 * callback see that a newer show() has overtaken it. Hiding calls self(), so a shared_ptr must own
 * the overlay.
 */
#include "ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"
#include "ui/Controls.h"
#include "ui/Label.h"

namespace ui {

// Starts fully transparent, so nothing is seen before show(). A null host gives an empty frame.
ProgressHUD::ProgressHUD(const std::shared_ptr<View>& host) : View(host ? host->bounds() : Rect()) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setAlpha(0);
  setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
}

ProgressHUD::~ProgressHUD() {
  if (pending_) sys::MainLoop::shared().cancel(pending_);
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
  if (!view) return nullptr;
  auto hud = std::make_shared<ProgressHUD>(view);
  view->addSubview(hud);
  // Comes after addSubview() because show() takes its frame from the superview.
  hud->show(animated);
  return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
  if (!view) return nullptr;
  // Searches from the back of the list, so the last overlay in it wins, whether or not it is
  // showing.
  for (auto it = view->subviews().rbegin(); it != view->subviews().rend(); ++it)
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it)) return hud;
  return nullptr;
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
  auto hud = HUDForView(view);
  if (!hud) return false;
  // Set before hiding: without animation, done() can run inside hide() and reads this flag there.
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(animated);
  return true;
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
  mode_ = mode;
  setNeedsLayout();
}

void ProgressHUD::setLabelText(const std::string& text) {
  labelText_ = text;
  setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
  detailsText_ = text;
  setNeedsLayout();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
  // The old view is detached here because layoutSubviews() knows only the current custom_; it also
  // adds the new one, in CustomView mode.
  if (custom_) custom_->removeFromSuperview();
  custom_ = std::move(view);
  setNeedsLayout();
}

void ProgressHUD::setProgress(double p) {
  progress_ = std::clamp(p, 0.0, 1.0);
  // Only the painted ring depends on the progress, so a redraw is enough.
  setNeedsDisplay();
}

void ProgressHUD::show(bool animated) {
  // A hide still waiting would close the overlay just reopened. Zero in pending_ means no task
  // waits.
  if (pending_) sys::MainLoop::shared().cancel(pending_), pending_ = 0;
  if (auto sup = superview()) setFrame(sup->bounds());
  showing_ = true;
  // Restarts the minimum show time, even for an overlay that is already up.
  shownAt_ = sys::MainLoop::shared().now();
  setHidden(false);
  if (animated) animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
  else setAlpha(1);
}

void ProgressHUD::hide(bool animated) {
  if (!showing_) return;
  // A box that has not been up for its minimum time stays until it has.
  const double shown = sys::MainLoop::shared().now() - shownAt_;
  // With a minimum of 0.5 s and a hide after 0.2 s, the task waits the remaining 0.3 s. Another
  // hide meanwhile replaces the task, so the latest `animated` counts.
  if (minShowTime_ > 0 && shown < minShowTime_) {
    if (pending_) sys::MainLoop::shared().cancel(pending_);
    std::weak_ptr<ProgressHUD> weak = self<ProgressHUD>();
    pending_ = sys::MainLoop::shared().postDelayed(minShowTime_ - shown, [weak, animated] {
      if (auto h = weak.lock()) h->pending_ = 0, h->doHide(animated);
    });
    return;
  }
  doHide(animated);
}

// Replaces a waiting hide, then goes through hide(), so the minimum show time still holds: a delay
// of 0.1 s under a minimum of 0.5 s fires at 0.1 s and waits another 0.4 s.
void ProgressHUD::hide(bool animated, double afterDelay) {
  if (pending_) sys::MainLoop::shared().cancel(pending_);
  std::weak_ptr<ProgressHUD> weak = self<ProgressHUD>();
  pending_ = sys::MainLoop::shared().postDelayed(std::max(0.0, afterDelay), [weak, animated] {
    if (auto h = weak.lock()) h->pending_ = 0, h->hide(animated);
  });
}

void ProgressHUD::doHide(bool animated) {
  if (!showing_) return;
  // Cleared before the fade starts. A show() during the fade sets it again, and the completion
  // below then leaves the overlay up instead of calling done().
  showing_ = false;
  if (!animated) {
    setAlpha(0);
    done();
    return;
  }
  std::weak_ptr<ProgressHUD> weak = self<ProgressHUD>();
  animateWithDuration(kFadeDuration, [this] { setAlpha(0); }, [weak](bool) {
    if (auto h = weak.lock(); h && !h->showing_) h->done();
  });
}

void ProgressHUD::done() {
  // Removal from the superview may drop the last other reference; this one keeps the object alive
  // to the end of the method.
  auto keep = self<ProgressHUD>();
  setHidden(true);
  if (removeOnHide_) removeFromSuperview();
  // Runs a copy, so the block may replace or clear completionBlock while it runs.
  if (auto c = completionBlock) c();
}

bool ProgressHUD::pointInside(Point point, const Event* event) const {
  // Hidden (alpha 0) overlays are skipped by hit testing; a shown one covers its whole host.
  return View::pointInside(point, event);
}

void ProgressHUD::layoutSubviews() {
  const Rect b = bounds();
  // For a host 320 wide and a margin of 20, text gets at most 240; with the box's own margins that
  // makes 280, leaving 20 free on either side.
  const double maxWidth = b.width() - 4 * margin_;
  // Indicator (spinner, custom view or none).
  std::shared_ptr<View> indicator;
  if (mode_ == ProgressHUDMode::Indeterminate) {
    if (!spinner_) spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    indicator = spinner_;
    spinner_->startAnimating();
  } else if (spinner_) {
    spinner_->stopAnimating();
    spinner_->removeFromSuperview();
  }
  if (mode_ == ProgressHUDMode::CustomView) indicator = custom_;
  else if (custom_) custom_->removeFromSuperview();
  Size indicatorSize = indicator ? indicator->frame().size : Size{};
  // The ring is painted by draw() and has no view, so layout only reserves its space.
  if (mode_ == ProgressHUDMode::Determinate) indicatorSize = {37, 37};
  auto makeLabel = [&](std::shared_ptr<Label>& l, const std::string& text, const Font& font, int lines) {
    // Empty text takes no space and detaches the label, which is kept for reuse when text returns.
    if (text.empty()) {
      if (l) l->removeFromSuperview();
      return Size{};
    }
    if (!l) {
      l = std::make_shared<Label>();
      l->setTextColor(Color::white());
      l->setTextAlignment(TextAlignment::Center);
    }
    l->setFont(font);
    l->setNumberOfLines(lines);
    l->setText(text);
    if (!l->superview()) addSubview(l);
    Size s = measureText(text, font, {maxWidth, kUnboundedLength}, lines == 1 ? LineBreakMode::TruncateTail : LineBreakMode::WordWrap);
    s.width = std::min(std::ceil(s.width), maxWidth);
    s.height = std::ceil(s.height);
    // One line takes the font's line height, not the measured one, so the box height does not vary
    // with the characters.
    if (lines == 1) s.height = std::ceil(fontMetrics(font).lineHeight);
    return s;
  };
  const Size ls = makeLabel(label_, labelText_, Font::boldSystemFont(16), 1);
  const Size ds = makeLabel(details_, detailsText_, Font::boldSystemFont(12), 0);
  const double padding = 4;
  double w = std::max({indicatorSize.width, ls.width, ds.width}) + 2 * margin_;
  double h = indicatorSize.height + ls.height + ds.height + 2 * margin_;
  if (indicatorSize.height > 0 && ls.height > 0) h += padding;
  if (ds.height > 0 && (ls.height > 0 || indicatorSize.height > 0)) h += padding;
  // The minimum size is applied after squaring, so unequal minimum sides win over the square.
  if (square_) w = h = std::max(w, h);
  w = std::max(w, minSize_.width);
  h = std::max(h, minSize_.height);
  box_ = Rect(std::round((b.width() - w) / 2 + xOffset_), std::round((b.height() - h) / 2 + yOffset_), w, h);
  // Centres the stacked content, splitting extra height from squaring or the minimum size above
  // and below. A 37 indicator, 4 padding and a 20 label make 61 in a box of 101, so y starts 20
  // below its top.
  double y = box_.midY() - (indicatorSize.height + ls.height + ds.height + (indicatorSize.height > 0 && ls.height > 0 ? padding : 0) +
                            (ds.height > 0 && (ls.height > 0 || indicatorSize.height > 0) ? padding : 0)) / 2;
  if (indicator) {
    if (!indicator->superview()) addSubview(indicator);
    indicator->setFrame({box_.midX() - indicatorSize.width / 2, y, indicatorSize.width, indicatorSize.height});
  }
  if (indicatorSize.height > 0) y += indicatorSize.height + (ls.height > 0 ? padding : 0);
  if (label_ && !labelText_.empty()) {
    label_->setFrame({box_.midX() - ls.width / 2, y, ls.width, ls.height});
    y += ls.height + (ds.height > 0 ? padding : 0);
  }
  if (details_ && !detailsText_.empty()) details_->setFrame({box_.midX() - ds.width / 2, y, ds.width, ds.height});
  setNeedsDisplay();
}

void ProgressHUD::draw(Canvas& canvas, const Rect&) {
  if (dim_) canvas.fillRect(bounds(), Color{0, 0, 0, 0.5});
  canvas.fillRect(box_, Color{0, 0, 0, 0.8}, 10);
  if (mode_ == ProgressHUDMode::Determinate) {
    // The 18.5 is half of the 37 reserved in layoutSubviews().
    const Point c{box_.midX(), box_.y() + margin_ + 18.5};
    canvas.strokeEllipse(Rect(c.x - 18, c.y - 18, 36, 36), Canvas::Stroke{Color::white(), 2});
    // The pie starts at the top, angle -π/2; a progress of 0.25 ends it at angle 0, a quarter turn
    // on.
    canvas.fillArc(c, 16, -M_PI / 2, -M_PI / 2 + progress_ * 2 * M_PI, true, Color::white());
  }
}

}  // namespace ui
