/*
 * Implements a switch, a slider, a segmented control, a page control, a spinner and a progress
 * bar. The first four build on Control: its touch handlers call their tracking hooks, which work
 * out a new value from the finger's place, store it and send ValueChanged. Setters called from
 * code only store a value kept in range and ask for a redraw, so they send no event. The spinner
 * drives its own redraws with a chain of delayed calls on the main loop, while the progress bar
 * just draws its share.
 */
#include "ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"

namespace ui {

// --- Switch ---

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, {51, 31})) {}

// The second argument is ignored: the thumb jumps to its new side at the next draw.
void Switch::setOn(bool on, bool) {
  on_ = on;
  setNeedsDisplay();
}

void Switch::endTracking(const Touch& touch) {
  // A release up to 70 outside the bounds still flips the switch; further away leaves it as it
  // was. This hook runs before Control sends TouchUpInside, so ValueChanged arrives first.
  if (!bounds().insetBy(-kDragSlop, -kDragSlop).contains(touch.locationInView(this))) return;
  setOn(!on_);
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::draw(Canvas& canvas, const Rect&) {
  const Rect b = bounds();
  const Color track = on_ ? onTint_.value_or(Color::rgb255(76, 217, 100)) : Color::white(0.9);
  canvas.fillRect(b, shownColor(track), b.height() / 2);
  if (!on_) canvas.strokeRect(b, Canvas::Stroke{shownColor(Color::white(0.85)), 1.5}, b.height() / 2);
  const double d = b.height() - 4;
  // At the standard 51 by 31 the thumb is 27 wide, and starts at x 2 when off and at 51 - 27 - 2 =
  // 22 when on.
  const Rect thumb(on_ ? b.maxX() - d - 2 : b.minX() + 2, b.minY() + 2, d, d);
  canvas.fillEllipse(thumb.offsetBy(0, 1), shownColor(Color{0, 0, 0, 0.15}));
  canvas.fillEllipse(thumb, shownColor(thumbTint_.value_or(Color::white())));
}

// --- Slider ---

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(double value, bool) {
  // A position worked out from an empty total (0 / 0) rests at the start rather than poisoning the drawing.
  value_ = std::isnan(value) ? min_ : std::clamp(value, min_, max_);
  setNeedsDisplay();
}
void Slider::setMinimumValue(double v) {
  min_ = v;
  // Pushes the other end along, because std::clamp needs min_ <= max_. With a range of 0 to 1, a
  // new minimum of 5 makes the maximum 5, and setValue then moves the value to 5.
  if (max_ < min_) max_ = min_;
  setValue(value_);
}
void Slider::setMaximumValue(double v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  setValue(value_);
}
void Slider::setThumbImage(ImagePtr image, unsigned) { thumb_ = std::move(image), setNeedsDisplay(); }

void Slider::follow(const Touch& touch) {
  const double x = touch.locationInView(this).x;
  const double f = bounds().width() > 0 ? std::clamp(x / bounds().width(), 0.0, 1.0) : 0;
  const double v = min_ + (max_ - min_) * f;
  if (v == value_) return;
  setValue(v);
  changed_ = true;
  if (continuous_) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

bool Slider::beginTracking(const Touch& touch) {
  changed_ = false;
  follow(touch);
  return true;
}
bool Slider::continueTracking(const Touch& touch) {
  follow(touch);
  return true;
}
void Slider::endTracking(const Touch&) {
  // A slider that is not continuous reports once, on release, and only if follow() changed the
  // value since the touch began.
  if (changed_ && !continuous_) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

Rect Slider::trackRectForBounds(const Rect& bounds) const { return Rect(0, bounds.midY() - 1, bounds.width(), 2); }

void Slider::draw(Canvas& canvas, const Rect&) {
  const Rect b = bounds();
  // An empty range draws the thumb at the start instead of dividing by zero.
  const double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  const Rect track = trackRectForBounds(b);
  const double round = track.height() / 2;
  canvas.fillRect(track, shownColor(maxTint_.value_or(Color::white(0.72))), round);
  canvas.fillRect(Rect(track.x(), track.y(), track.width() * f, track.height()), shownColor(minTint_.value_or(tintColor())),
                  round);
  const double x = b.width() * f;
  if (thumb_) {
    const Size s = thumb_->size();
    canvas.drawImage(thumb_, Rect(x - s.width / 2, b.midY() - s.height / 2, s.width, s.height), shownAlpha());
  } else {
    canvas.fillEllipse(Rect(x - 14, b.midY() - 13, 28, 28), shownColor(Color{0, 0, 0, 0.15}));
    canvas.fillEllipse(Rect(x - 14, b.midY() - 14, 28, 28), shownColor(Color::white()));
  }
}

// --- Segmented control ---

SegmentedControl::SegmentedControl(std::vector<std::string> items)
    : Control(Rect(0, 0, 60.0 * std::max<std::size_t>(1, items.size()), 29)), titles_(std::move(items)), enabled_(titles_.size(), true) {}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  // An index outside the segments clears the selection.
  selected_ = index >= 0 && std::size_t(index) < titles_.size() ? index : kNoSegment;
  setNeedsDisplay();
}
std::string SegmentedControl::titleForSegment(std::size_t i) const { return i < titles_.size() ? titles_[i] : std::string(); }
void SegmentedControl::setTitle(const std::string& t, std::size_t i) {
  if (i < titles_.size()) titles_[i] = t, setNeedsDisplay();
}
void SegmentedControl::insertSegment(const std::string& t, std::size_t i) {
  i = std::min(i, titles_.size());
  titles_.insert(titles_.begin() + i, t);
  // enabled_ here holds one flag per segment, apart from Control's own flag, which isEnabled()
  // reads. It must stay the same length as titles_, as both are indexed together.
  enabled_.insert(enabled_.begin() + i, true);
  // Keeps the same segment selected as it shifts: with 1 selected, inserting at 0 makes it 2.
  if (selected_ >= int(i)) ++selected_;
  setNeedsDisplay();
}
void SegmentedControl::removeSegment(std::size_t i) {
  if (i >= titles_.size()) return;
  titles_.erase(titles_.begin() + i);
  enabled_.erase(enabled_.begin() + i);
  // Removing the selected segment leaves none selected; removing an earlier one moves the index
  // down, so 2 becomes 1.
  if (selected_ == int(i)) selected_ = kNoSegment;
  else if (selected_ > int(i)) --selected_;
  setNeedsDisplay();
}
void SegmentedControl::setEnabledForSegment(bool e, std::size_t i) {
  if (i < enabled_.size()) enabled_[i] = e, setNeedsDisplay();
}
void SegmentedControl::setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, unsigned state) {
  // A state without the Selected bit sets the normal look. An empty font or colour brings back the
  // default chosen in draw().
  if (state & ControlState::Selected) selectedFont_ = font, selectedColor_ = color;
  else normalFont_ = font, normalColor_ = color;
  setNeedsDisplay();
}

Rect SegmentedControl::segmentRect(std::size_t i) const {
  if (titles_.empty()) return {};
  const double w = bounds().width() / titles_.size();
  return {w * i, 0, w, bounds().height()};
}

void SegmentedControl::endTracking(const Touch& touch) {
  const Point p = touch.locationInView(this);
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    // Uses the exact segment, without the drag slop, so a release outside the control or on a
    // disabled segment changes nothing.
    if (!segmentRect(i).contains(p) || !enabled_[i]) continue;
    const bool changed = selected_ != int(i);
    selected_ = momentary_ ? kNoSegment : int(i);
    setNeedsDisplay();
    // A tap on the segment already selected is silent, except in a momentary control, which keeps
    // no selection and reports each tap.
    if (changed || momentary_) sendActionsForControlEvents(ControlEvent::ValueChanged);
    return;
  }
}

void SegmentedControl::draw(Canvas& canvas, const Rect&) {
  const Color tint = shownColor(tintColor());
  canvas.strokeRect(bounds(), Canvas::Stroke{tint, 1}, 4);
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    const Rect r = segmentRect(i);
    const bool sel = int(i) == selected_;
    if (sel) canvas.fillRect(r, tint, 0);
    if (i > 0) canvas.drawLine({r.x(), 0}, {r.x(), r.height()}, Canvas::Stroke{tint, 1});
    const unsigned st = sel ? ControlState::Selected : ControlState::Normal;
    // A selected title without its own font takes the normal one, then the system font at 13. Its
    // colour does not fall back to the normal colour but to white, to show against the tint fill.
    const Font font = (st ? selectedFont_ : normalFont_).value_or(normalFont_.value_or(Font::systemFont(13)));
    Color color = shownColor((st ? selectedColor_ : normalColor_).value_or(sel ? Color::white() : tintColor()));
    // A disabled segment of an enabled control dims its title alone.
    if (!enabled_[i] && isEnabled()) color = color.withAlpha(color.a * kDisabledAlpha);
    AttributedString t(titles_[i], font, color);
    t.alignment = TextAlignment::Center;
    t.lineBreakMode = LineBreakMode::TruncateTail;
    canvas.drawText(std::move(t), r.insetBy(4, 0), 1, true);
  }
}

// --- Page control ---

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int n) {
  pages_ = std::max(0, n);
  // The inner max keeps the upper limit at 0 when there are no pages, so the current page rests at
  // 0.
  current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
  setNeedsDisplay();
}
void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
  setNeedsDisplay();
}

void PageControl::endTracking(const Touch& touch) {
  // The left half steps back and the right half forward, one page a tap. At either end the tap
  // does nothing and sends no event.
  const int next = touch.locationInView(this).x < bounds().midX() ? current_ - 1 : current_ + 1;
  if (next < 0 || next >= pages_) return;
  setCurrentPage(next);
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void PageControl::draw(Canvas& canvas, const Rect&) {
  if (pages_ == 0 || (hidesSingle_ && pages_ == 1)) return;
  const double gap = 16, d = 7;
  // Each dot sits in the middle of a slot 16 wide, 4.5 from its edge. Three pages around midX 100
  // start at 100 - 24 + 4.5 = 80.5, which puts the second dot's centre at 100.
  const double start = bounds().midX() - gap * pages_ / 2 + (gap - d) / 2;
  for (int i = 0; i < pages_; ++i) {
    const Color c = i == current_ ? currentDot_.value_or(Color::white()) : dot_.value_or(Color::white(1, 0.2));
    canvas.fillEllipse(Rect(start + i * gap, bounds().midY() - d / 2, d, d), shownColor(c));
  }
}

// --- Activity indicator ---

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  const double side = style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
  setFrame(Rect(0, 0, side, side));
  setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
  if (pending_) sys::MainLoop::shared().cancel(pending_);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  const double side = style_ == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
  return {side, side};
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  // Takes effect at once while stopped; while spinning, stopAnimating() applies it later.
  if (!animating_) setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
  setHidden(false);
  // A second start must not call tick() again, or two chains would run and the spinner would turn
  // twice as fast.
  if (animating_) return;
  animating_ = true;
  tick();
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (pending_) sys::MainLoop::shared().cancel(pending_);
  pending_ = 0;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::tick() {
  // The weak pointer keeps the waiting call from holding the view alive. Each call posts the next,
  // 12 a second, so a full turn takes about one second.
  std::weak_ptr<ActivityIndicatorView> weak = self<ActivityIndicatorView>();
  pending_ = sys::MainLoop::shared().postDelayed(1.0 / 12, [weak] {
    auto v = weak.lock();
    if (!v || !v->animating_) return;
    v->step_ = (v->step_ + 1) % 12;
    v->setNeedsDisplay();
    v->tick();
  });
}

void ActivityIndicatorView::draw(Canvas& canvas, const Rect&) {
  const Color base = color_.value_or(style_ == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white());
  const Point c = bounds().center();
  const double outer = std::min(bounds().width(), bounds().height()) / 2;
  const double inner = outer * 0.45, width = outer * 0.2;
  for (int i = 0; i < 12; ++i) {
    const double a = (i * 30.0 - 90) * M_PI / 180;
    // The spoke at step_ is at full strength and those after it fade, down to about 0.27 for the
    // one just before it. Adding 12 keeps the remainder from going negative: spoke 0 at step 11
    // gives 1.
    const double fade = 1.0 - ((i - step_ + 12) % 12) / 12.0 * 0.8;
    canvas.drawLine({c.x + std::cos(a) * inner, c.y + std::sin(a) * inner}, {c.x + std::cos(a) * outer, c.y + std::sin(a) * outer},
                    Canvas::Stroke{base.withAlpha(base.a * fade), width, {}});
  }
}

// --- Progress view ---

ProgressView::ProgressView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void ProgressView::setProgress(double p, bool) {
  // NaN, as from 0 / 0 when the total is still empty, counts as no progress, because clamp would
  // let it through.
  progress_ = std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
  setNeedsDisplay();
}

void ProgressView::draw(Canvas& canvas, const Rect&) {
  canvas.fillRect(bounds(), track_.value_or(Color::white(0.72)));
  // Drawn second so that it covers the track's left part.
  canvas.fillRect(Rect(0, 0, bounds().width() * progress_, bounds().height()), tint_.value_or(tintColor()));
}

}  // namespace ui
