/*
 * Holds views in a tree, places, lays out, hit-tests and animates them. A superview owns its
 * subviews through shared pointers and each subview points back with a plain pointer, which is
 * cleared when either side lets go. Setters store a value and raise one shared display counter;
 * layout is only flagged and runs later, from the top down. Animations leave the stored values
 * alone: presentation() works out what shows at the moment of asking, while a frame task keeps the
 * counter rising. Tree changes follow a fixed order, with the will- calls before the move and the
 * did- calls after it.
 */
#include "ui/View.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sys/MainLoop.h"
#include "ui/Animation.h"
#include "ui/GeometryChange.h"
#include "ui/GestureRecognizer.h"
#include "ui/MenuController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

// One counter for all views. Two equal readings mean that nothing was marked as changed between
// them.
std::uint64_t generation = 1;

using Presentation = View::Presentation;

// A transform as the transform.* key paths see it: translation, scale along each axis, rotation.
struct TransformParts {
  double tx, ty, sx, sy, angle;
};
// The lengths of (a, b) and (c, d) are the scales, so they come out zero or positive, and the
// direction of (a, b) is the angle. For a=0, b=2, c=-3, d=0 this gives scales 2 and 3 and a
// quarter turn, from which withParts builds the same matrix again.
TransformParts partsOf(const AffineTransform& t) {
  return {t.tx, t.ty, std::hypot(t.a, t.b), std::hypot(t.c, t.d), std::atan2(t.b, t.a)};
}
AffineTransform withParts(const TransformParts& p) {
  const double cs = std::cos(p.angle), sn = std::sin(p.angle);
  return {p.sx * cs, p.sx * sn, -p.sy * sn, p.sy * cs, p.tx, p.ty};
}
// The transform with its scale along x, y or both set to `scale`.
void rescale(Presentation& p, double scale, bool x, bool y) {
  auto parts = partsOf(p.transform);
  if (x) parts.sx = scale;
  if (y) parts.sy = scale;
  p.transform = withParts(parts);
}

// A key path that is drawn: how to read its value from what is shown and how to show another.
struct AnimatedProperty {
  const char* keyPath;
  double (*get)(const Presentation&);
  void (*set)(Presentation&, double);
};

// The getter supplies an end value that an animation leaves open, and the setter shows the blended
// one. Opacity is clamped, so a curve that overshoots stays within 0 to 1. "transform.scale" reads
// the x scale but sets both axes.
const AnimatedProperty kAnimatedProperties[] = {
    {"opacity", [](const Presentation& p) { return p.alpha; },
     [](Presentation& p, double v) { p.alpha = std::clamp(v, 0.0, 1.0); }},
    {"position.x", [](const Presentation& p) { return p.center.x; }, [](Presentation& p, double v) { p.center.x = v; }},
    {"position.y", [](const Presentation& p) { return p.center.y; }, [](Presentation& p, double v) { p.center.y = v; }},
    {"transform.translation.x", [](const Presentation& p) { return p.transform.tx; },
     [](Presentation& p, double v) { p.transform.tx = v; }},
    {"transform.translation.y", [](const Presentation& p) { return p.transform.ty; },
     [](Presentation& p, double v) { p.transform.ty = v; }},
    {"transform.scale", [](const Presentation& p) { return partsOf(p.transform).sx; },
     [](Presentation& p, double v) { rescale(p, v, true, true); }},
    {"transform.scale.x", [](const Presentation& p) { return partsOf(p.transform).sx; },
     [](Presentation& p, double v) { rescale(p, v, true, false); }},
    {"transform.scale.y", [](const Presentation& p) { return partsOf(p.transform).sy; },
     [](Presentation& p, double v) { rescale(p, v, false, true); }},
};

const AnimatedProperty* animatedProperty(const std::string& keyPath) {
  for (const auto& property : kAnimatedProperties)
    if (keyPath == property.keyPath) return &property;
  return nullptr;
}

}  // namespace

struct View::RunningAnimation {
  LayerAnimation animation;
  const AnimatedProperty* property = nullptr;  // null: nothing drawn (a transition, a key path not drawn)
  double begin = 0;                            // on the main loop's clock
  // Stays 0 for an endless animation, which has no timed end.
  sys::TaskId task = 0;
};

// Marks the screen changed once a frame while a drawn animation runs on a view in a window, so a
// window shell repaints at frame rate then and stays idle otherwise. Nothing is laid out for it:
// the renderer reads each animated view's presentation as it paints.
struct AnimationFrames {
  static constexpr double kFrameSeconds = 1.0 / 60;

  static bool drawsAnimation(const View& view) {
    return std::any_of(view.animations_.begin(), view.animations_.end(),
                       [](const auto& entry) { return entry.second->property != nullptr; });
  }
  // Not hidden itself or by an ancestor.
  static bool visible(const View& view) {
    for (const View* v = &view; v; v = v->superview_)
      if (v->isHidden()) return false;
    return true;
  }
  // Drops views that are gone or no longer animate, then adds this one once. Outside a window
  // nothing is started; notifyWindowChange calls again when the view arrives in one. A view
  // without a shared owner cannot be watched.
  static void watch(View& view) {
    std::erase_if(views(), [](const std::weak_ptr<View>& weak) {
      auto v = weak.lock();
      return !v || !drawsAnimation(*v);
    });
    auto self = std::static_pointer_cast<View>(view.weak_from_this().lock());
    if (!self) return;
    const bool known = std::any_of(views().begin(), views().end(), [&](const auto& w) { return w.lock() == self; });
    if (!known) views().push_back(self);
    if (view.window()) start();
  }
  static void start() {
    auto& loop = sys::MainLoop::shared();
    // Keeps at most one frame task pending however many views animate. Asking the loop as well as
    // the id lets the ticking start again if the task is no longer scheduled.
    if (task() && loop.isScheduled(task())) return;
    task() = loop.postDelayed(kFrameSeconds, frame);
  }
  static void frame() {
    // Cleared first so that start() below can post the next frame. A hidden view in a window keeps
    // the ticking alive without repainting, so its animation shows as soon as it is unhidden. With
    // no animated view left in a window the ticking ends.
    task() = 0;
    bool inWindow = false, shown = false;
    std::erase_if(views(), [&](const std::weak_ptr<View>& weak) {
      auto view = weak.lock();
      if (!view || !drawsAnimation(*view)) return true;
      if (view->window()) {
        inWindow = true;
        shown = shown || visible(*view);
      }
      return false;
    });
    if (shown) View::markDisplayChanged();
    if (inWindow) start();
  }
  static std::vector<std::weak_ptr<View>>& views() {
    static std::vector<std::weak_ptr<View>> watched;
    return watched;
  }
  static sys::TaskId& task() {
    static sys::TaskId pending = 0;
    return pending;
  }
};

Rect contentRect(ContentMode mode, const Rect& b, Size c) {
  // A content without area cannot be scaled: the divisions below need both sides above zero.
  if (c.width <= 0 || c.height <= 0) return b;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      const double sx = b.width() / c.width, sy = b.height() / c.height;
      // The smaller factor fits the whole content in, the larger one covers the bounds. Content of
      // 200 by 200 in bounds of 100 by 50 has factors 0.5 and 0.25: fitted it is 50 by 50 with 25
      // free on each side, filled it is 100 by 100 and sticks out 25 above and below.
      const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      const Size sz{c.width * s, c.height * s};
      return {b.midX() - sz.width / 2, b.midY() - sz.height / 2, sz.width, sz.height};
    }
    // From here on the content keeps its own size and only its place changes, so it can reach
    // outside the bounds.
    case ContentMode::Center: return {b.midX() - c.width / 2, b.midY() - c.height / 2, c.width, c.height};
    case ContentMode::Top: return {b.midX() - c.width / 2, b.minY(), c.width, c.height};
    case ContentMode::Bottom: return {b.midX() - c.width / 2, b.maxY() - c.height, c.width, c.height};
    case ContentMode::Left: return {b.minX(), b.midY() - c.height / 2, c.width, c.height};
    case ContentMode::Right: return {b.maxX() - c.width, b.midY() - c.height / 2, c.width, c.height};
    case ContentMode::TopLeft: return {b.minX(), b.minY(), c.width, c.height};
    case ContentMode::TopRight: return {b.maxX() - c.width, b.minY(), c.width, c.height};
    case ContentMode::BottomLeft: return {b.minX(), b.maxY() - c.height, c.width, c.height};
    case ContentMode::BottomRight: return {b.maxX() - c.width, b.maxY() - c.height, c.width, c.height};
  }
  return b;
}

View::View(const Rect& frame) { setFrame(frame); }

View::~View() {
  // Subviews may live on with other owners, so their plain back pointers must not outlast this
  // view. The animations' end tasks are cancelled without a didStop call.
  for (auto& child : subviews_) child->superview_ = nullptr;
  for (auto& [key, running] : animations_) sys::MainLoop::shared().cancel(running->task);
}

std::uint64_t View::displayGeneration() { return generation; }
void View::markDisplayChanged() { ++generation; }
void View::setNeedsDisplay() { ++generation; }

// --- Geometry ---

Rect View::frame() const {
  // The box is centred on zero so that the transform works about the view's middle. A view of 100
  // by 40 centred at (60, 30) and scaled by 2 has the frame (-40, -10, 200, 80). The bounds origin
  // plays no part, so scrolling does not move the frame.
  const Rect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
  if (transform_.isIdentity()) return local.offsetBy(center_.x, center_.y);
  return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame) {
  // Called before the fields change, while the old geometry can still be read. The other setters
  // that announce a change keep to the same order.
  willChangeGeometry(*this);
  // With a transform the platform's frame is undefined; like it, we keep the size untransformed.
  const Size old = bounds_.size;
  center_ = frame.center();
  // Only the size is taken over. The bounds origin, which holds a scrolled position, stays, and a
  // plain move causes no layout.
  bounds_.size = frame.size;
  if (old != frame.size) boundsSizeChanged(old);
  markDisplayChanged();
}

void View::setBounds(const Rect& bounds) {
  // Scrolling moves the origin alone: the frame, which animations move, stays.
  if (bounds.size != bounds_.size) willChangeGeometry(*this);
  else if (bounds.origin != bounds_.origin) willChangeShown(*this);
  const Size old = bounds_.size;
  bounds_ = bounds;
  if (old != bounds.size) boundsSizeChanged(old);
  markDisplayChanged();
}

void View::setCenter(Point center) {
  willChangeGeometry(*this);
  center_ = center;
  markDisplayChanged();
}

void View::setTransform(const AffineTransform& transform) {
  if (!(transform == transform_)) willChangeShown(*this);
  transform_ = transform;
  markDisplayChanged();
}

// Runs after the new size is stored. Autoresizing sets the subviews' frames at once, and through
// setFrame this repeats down the tree; layoutSubviews runs later and so has the last word.
void View::boundsSizeChanged(Size oldSize) {
  setNeedsLayout();
  if (autoresizesSubviews_) autoresize(oldSize, bounds_.size);
}

void View::autoresize(Size oldSize, Size newSize) {
  using namespace Autoresizing;
  const double dw = newSize.width - oldSize.width, dh = newSize.height - oldSize.height;
  for (auto& sub : subviews_) {
    const unsigned m = sub->autoresizingMask_;
    if (m == None) continue;
    Rect f = sub->frame();
    auto share = [](double delta, bool a, bool b, bool c, double la, double lb, double lc, double& oa, double& ob) {
      // The flexible parts share the change in proportion to their sizes (evenly when all are zero).
      const int n = a + b + c;
      // Nothing is flexible along this axis: place and size stay, and the far margin takes up the
      // whole change.
      if (n == 0) return;
      double total = (a ? la : 0) + (b ? lb : 0) + (c ? lc : 0);
      auto part = [&](bool on, double len) { return !on ? 0.0 : total > 0 ? delta * len / total : delta / n; };
      oa = part(a, la);
      // The third share is not handed back, as it is simply what remains beyond the far edge.
      // Example: a superview growing from 100 to 140 with a subview at x 20, width 60, flexible in
      // left margin and width. The 40 splits 20 to 60 into 10 and 30, so the subview ends at x 30
      // with width 90 and its right margin is still 20.
      ob = part(b, lb);
    };
    double dx = 0, dWidth = 0;
    share(dw, m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin, f.x(), f.width(),
          oldSize.width - f.maxX(), dx, dWidth);
    double dy = 0, dHeight = 0;
    share(dh, m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin, f.y(), f.height(),
          oldSize.height - f.maxY(), dy, dHeight);
    sub->setFrame({f.x() + dx, f.y() + dy, f.width() + dWidth, f.height() + dHeight});
  }
}

// --- Look ---

void View::setBackgroundColor(std::optional<Color> color) {
  backgroundColor_ = color;
  markDisplayChanged();
}
void View::setAlpha(double alpha) {
  // The clamped value is compared, so asking for 1.5 on an opaque view does not count as a change.
  if (std::clamp(alpha, 0.0, 1.0) != alpha_) willChangeShown(*this);
  alpha_ = std::clamp(alpha, 0.0, 1.0);
  markDisplayChanged();
}
void View::setHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  markDisplayChanged();
}
void View::setClipsToBounds(bool clips) {
  clipsToBounds_ = clips;
  markDisplayChanged();
}
void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  markDisplayChanged();
}

// The nearest view upwards with its own tint decides, and system blue stands in when there is
// none. A reference is returned, so the fallback has to be static.
const Color& View::tintColor() const {
  if (tintColor_) return *tintColor_;
  if (auto sup = superview()) return sup->tintColor();
  static const Color fallback = Color::systemBlue();
  return fallback;
}
void View::setTintColor(std::optional<Color> color) {
  tintColor_ = color;
  markDisplayChanged();
}
void View::setCornerRadius(double radius) {
  cornerRadius_ = std::max(0.0, radius);
  markDisplayChanged();
}
void View::setBorderWidth(double width) {
  borderWidth_ = std::max(0.0, width);
  markDisplayChanged();
}
void View::setBorderColor(const Color& color) {
  borderColor_ = color;
  markDisplayChanged();
}
void View::setShadow(const Color& color, Size offset, double opacity, double radius) {
  shadowColor_ = color, shadowOffset_ = offset, shadowOpacity_ = std::clamp(opacity, 0.0, 1.0), shadowRadius_ = radius;
  markDisplayChanged();
}
void View::setRoundedCornersMask(unsigned corners, double radius) {
  maskedCorners_ = corners & RectCorner::All;
  maskedCornerRadius_ = radius;
  markDisplayChanged();
}
void View::setMaskImage(ImagePtr image) {
  maskImage_ = std::move(image);
  markDisplayChanged();
}
void View::setGradient(std::optional<Gradient> gradient) {
  gradient_ = std::move(gradient);
  markDisplayChanged();
}

// --- Tree ---

std::shared_ptr<Window> View::window() const {
  // The walk starts at this view, so a window's window is itself.
  const View* v = this;
  while (v) {
    // A window being taken down has no owner left: its views are no longer in a window.
    if (auto w = dynamic_cast<const Window*>(v))
      return std::const_pointer_cast<Window>(std::static_pointer_cast<const Window>(w->weak_from_this().lock()));
    v = v->superview_;
  }
  return nullptr;
}

// Runs twice for a move, once before it and once after, each time from the top of the moved tree
// downwards.
void View::notifyWindowChange(const std::shared_ptr<Window>& newWindow, bool after) {
  if (after) didMoveToWindow();
  else willMoveToWindow(newWindow);
  // An animation added while the view was outside a window starts its repaints here.
  if (after && newWindow && AnimationFrames::drawsAnimation(*this)) AnimationFrames::watch(*this);
  // A copy is walked because a handler may add or remove subviews. It also keeps each of them
  // alive until its turn is over.
  for (auto& sub : std::vector(subviews_)) sub->notifyWindowChange(newWindow, after);
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
  // A view may not go into itself or into one of its own descendants: the loop this makes would
  // never let a walk up the superviews end.
  if (!view || view.get() == this || isDescendantOf(view.get())) return;
  auto keep = view;  // the view may be held only by its old superview
  // Null while this view is still being constructed.
  auto newSuper = std::static_pointer_cast<View>(weak_from_this().lock());
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    const auto at = std::size_t(it - subviews_.begin());
    subviews_.erase(it);
    // Taking the view out shifts the later ones down by one. Moving A to index 2 in [A, B, C]
    // leaves [B, C], the index becomes 1 and the result is [B, A, C]. A move within the same
    // superview makes none of the will- and did- calls.
    if (index > at) --index;
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    markDisplayChanged();
    return;
  }
  // Both windows are read before the tree changes, as the view's old one cannot be found
  // afterwards. When they are the same, no window calls are made.
  const auto oldWindow = view->window();
  const auto newWindow = window();
  view->willMoveToSuperview(newSuper);
  if (oldWindow != newWindow) view->notifyWindowChange(newWindow, false);
  if (auto* old = view->superview_) old->detachChild(view.get());
  // The index is limited to the count as it is now, since the calls above may have changed the
  // list.
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  view->superview_ = this;
  view->setNeedsLayout();
  if (oldWindow != newWindow) view->notifyWindowChange(newWindow, true);
  if (oldWindow && oldWindow != newWindow) MenuController::sharedMenuController().viewLeftWindow(*view);
  view->didMoveToSuperview();
  didAddSubview(view);
  markDisplayChanged();
}

void View::detachChild(const View* child) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == child; });
  if (it == subviews_.end()) return;
  // Told while the child is still in the list and linked to this view. The erase then drops this
  // view's hold, which may be the last, so callers that go on using the child keep their own.
  willRemoveSubview(*it);
  (*it)->superview_ = nullptr;
  subviews_.erase(it);
}

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, subviews_.size()); }
void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { attach(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  // The index is the one before the move; attach corrects it when both views are already here. If
  // the sibling is not a subview of this view, the new one goes on top.
  attach(view, it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  attach(view, it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  // Rotating keeps the others in order: B brought forward in [A, B, C, D] gives [A, C, D, B]. The
  // view never leaves the tree, so no move is reported and no layout is asked for.
  std::rotate(it, it + 1, subviews_.end());
  markDisplayChanged();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  std::rotate(subviews_.begin(), it, it + 1);
  markDisplayChanged();
}

void View::exchangeSubviews(std::size_t a, std::size_t b) {
  if (a >= subviews_.size() || b >= subviews_.size()) return;
  std::swap(subviews_[a], subviews_[b]);
  markDisplayChanged();
}

std::shared_ptr<View> View::superview() const {
  // Null also when the superview has no shared owner, as while it is being built or destroyed.
  // Code that has to work then walks superview_ directly.
  if (!superview_) return nullptr;
  return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

void View::removeFromSuperview() {
  auto* sup = superview_;
  if (!sup) return;
  // The calls below may release the superview, which is still needed for detachChild, so it is
  // held until the end.
  auto keepSuper = superview();
  // Null when the last owner has let go already (a view taken away from its own destructor).
  auto keep = weak_from_this().lock();
  const bool hadWindow = window() != nullptr;
  willMoveToSuperview(nullptr);
  if (hadWindow) notifyWindowChange(nullptr, false);
  // A first responder inside this view, or the view itself, resigns while the tree is still whole.
  // Its end-of-editing calls can then still reach its superviews and window.
  if (auto r = Responder::currentFirstResponder()) {
    if (auto v = std::dynamic_pointer_cast<View>(r); v && v->isDescendantOf(this)) v->resignFirstResponder();
  }
  sup->detachChild(this);
  if (hadWindow) notifyWindowChange(nullptr, true);
  // The edit menu pointing into this view goes with it.
  if (hadWindow) MenuController::sharedMenuController().viewLeftWindow(*this);
  didMoveToSuperview();
  markDisplayChanged();
}

// A view counts as its own descendant. attach relies on this to refuse a view as its own ancestor,
// and endEditing to include the view itself.
bool View::isDescendantOf(const View* view) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

std::shared_ptr<View> View::viewWithTag(long tag) {
  // Searches depth first, starting with this view and going from the backmost subview to the
  // front. The first match is returned.
  if (tag_ == tag) return self<View>();
  for (auto& sub : subviews_)
    if (auto found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

// --- Coordinates ---

AffineTransform View::toSuperview() const {
  // own -> centred on the bounds' middle -> transformed -> moved to the centre.
  return AffineTransform::translation(-bounds_.x() - bounds_.width() / 2, -bounds_.y() - bounds_.height() / 2)
      .concat(transform_)
      .concat(AffineTransform::translation(center_.x, center_.y));
}

Point View::fromSuperview(Point point) const {
  // Most views are only moved: skip building and inverting the matrix (a tap's hit test asks this of
  // every view on its way down). The sums are the ones the matrix would make, so the result is the same.
  if (!transform_.isIdentity()) [[unlikely]] return toSuperview().inverted().apply(point);
  // Example: a view of 200 by 300 centred at (150, 250), scrolled down by 100, has tx 50 and ty 0.
  // The point (60, 120) becomes (10, 120): 20 below the top edge, plus the 100 scrolled.
  const double tx = (-bounds_.x() - bounds_.width() / 2) + center_.x;
  const double ty = (-bounds_.y() - bounds_.height() / 2) + center_.y;
  return {point.x - tx, point.y - ty};
}

namespace {
// How many layout and drawing passes are under way (they may nest).
int passesReadingPlacesAsTheyAre = 0;
}  // namespace

// A count rather than a flag, so that an inner pass that ends does not switch layouts back on
// while an outer one still runs.
View::PlacesAsTheyAre::PlacesAsTheyAre() { ++passesReadingPlacesAsTheyAre; }
View::PlacesAsTheyAre::~PlacesAsTheyAre() { --passesReadingPlacesAsTheyAre; }

void View::layoutAncestorsIfNeeded() const {
  // Inside a pass, positions are read as they stand; laying out from here would start new layouts
  // in the middle of a running one.
  if (passesReadingPlacesAsTheyAre > 0) return;
  std::vector<View*> chain;
  for (View* v = superview_; v; v = v->superview_) chain.push_back(v);
  // Only a tree that ends in a window is laid out. This view's own layout is left pending, as that
  // places its subviews and not the view.
  if (chain.empty() || !dynamic_cast<Window*>(chain.back())) return;
  // A layout may take views off their superviews: each stays alive until the walk is over.
  std::vector<std::shared_ptr<Responder>> keep;
  keep.reserve(chain.size());
  for (View* v : chain) keep.push_back(v->weak_from_this().lock());
  // Topmost first, since each layout may move or resize the next view down.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->layoutOwnIfNeeded();
}

Point View::convertPoint(Point point, const View* to) const {
  layoutAncestorsIfNeeded();
  if (to) to->layoutAncestorsIfNeeded();
  // Up to the root, then down into `to`.
  Point p = point;
  // The root's own placement is not applied, so the point ends up in the root's coordinates. That
  // is what a null target asks for, and where the way down begins.
  for (const View* v = this; v && v->superview(); v = v->superview().get()) p = v->toSuperview().apply(p);
  if (!to) return p;
  std::vector<const View*> chain;
  for (const View* v = to; v && v->superview(); v = v->superview().get()) chain.push_back(v);
  // The chain was gathered from the inside out, so it is walked backwards, entering the outermost
  // view first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
  return p;
}

Point View::convertPointFrom(Point point, const View* from) const {
  if (from) return from->convertPoint(point, this);
  layoutAncestorsIfNeeded();
  // From root coordinates into this view.
  std::vector<const View*> chain;
  for (const View* v = this; v && v->superview(); v = v->superview().get()) chain.push_back(v);
  Point p = point;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
  return p;
}

Rect View::convertRect(const Rect& rect, const View* to) const {
  // All four corners are needed once a view is rotated. For a 10 by 10 square turned by 45
  // degrees, one diagonal alone can give a width of 0, while all four corners give a box of about
  // 14.1 each way.
  const Point a = convertPoint(rect.origin, to), b = convertPoint(Point{rect.maxX(), rect.maxY()}, to);
  const Point c = convertPoint(Point{rect.maxX(), rect.minY()}, to), d = convertPoint(Point{rect.minX(), rect.maxY()}, to);
  const double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  const double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

bool View::pointInside(Point point, const Event*) const { return bounds_.contains(point); }

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
  // These views stop the search for their whole subtree. The same holds for a point that
  // pointInside rejects: subviews reaching outside are then not asked.
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
  if (!pointInside(point, event)) return nullptr;
  // The last subview is drawn on top, so the search goes backwards and the frontmost hit wins.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const auto& sub = *it;
    // Tested before the call as well, which spares the conversion for subviews that cannot be hit.
    if (sub->hidden_ || !sub->userInteractionEnabled_ || sub->alpha_ < 0.01) continue;
    const Point local = sub->fromSuperview(point);
    if (auto hit = sub->hitTest(local, event)) return hit;
  }
  return self<View>();
}

// --- Layout ---

void View::setNeedsLayout() {
  needsLayout_ = true;
  markDisplayChanged();
}

void View::layoutOwnIfNeeded() {
  if (!needsLayout_) return;
  // Cleared before the work, so that a setNeedsLayout made during it is kept for the next round
  // and a nested call returns at once.
  needsLayout_ = false;
  // Lasts to the end of the method and so covers the controller's call too.
  const PlacesAsTheyAre pass;
  layoutSubviews();
  if (auto vc = controller_.lock(); vc && vc->isViewLoaded() && vc->view().get() == this) vc->viewDidLayoutSubviews();
}

void View::layoutIfNeeded() {
  layoutOwnIfNeeded();
  // Subviews come after their superview, whose layout may just have resized and flagged them. They
  // are visited even when nothing was pending here, as a flag may sit deeper in the tree.
  for (auto& sub : std::vector(subviews_)) sub->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
  const Size s = sizeThatFits(bounds_.size);
  // The old frame is read first, so that the view grows from its top left corner and not from its
  // centre. With the default sizeThatFits the size stays the same.
  const Rect f = frame();
  setFrame({f.x(), f.y(), s.width, s.height});
}

// --- Gestures ---

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  // A recognizer belongs to one view at a time: it leaves its old view before it joins this one.
  // Adding it twice to the same view changes nothing.
  if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer);
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
  recognizers_.push_back(recognizer);
  recognizer->setView(self<View>());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
  if (it == recognizers_.end()) return;
  (*it)->setView(nullptr);
  recognizers_.erase(it);
}

// --- Layer animations ---

void View::addAnimation(const LayerAnimation& animation, const std::string& key) {
  // An animation already under this key ends first, so its didStop(false) comes before the new
  // one's didStart.
  removeAnimationForKey(key);
  auto running = std::make_shared<RunningAnimation>();
  running->animation = animation;
  running->property = animatedProperty(animation.keyPath);
  running->begin = sys::MainLoop::shared().now();
  if (animation.didStart) animation.didStart();
  const double total = animation.totalDuration();
  // An endless animation gets no end task and runs until it is removed by key or with all the
  // others.
  if (!std::isinf(total)) {
    std::weak_ptr<View> weak = self<View>();
    running->task = sys::MainLoop::shared().postDelayed(std::max(0.0, total), [weak, key, r = running.get()] {
      auto view = weak.lock();
      if (!view) return;
      auto it = view->animations_.find(key);
      // The plain pointer is only compared, never followed: it confirms that the key still holds
      // the animation this task was made for.
      if (it == view->animations_.end() || it->second.get() != r) return;
      // Keeps the animation alive past the erase. didStop comes last, so it may start a new
      // animation under the same key without that one being erased.
      auto done = it->second;
      view->animations_.erase(it);
      markDisplayChanged();
      if (done->animation.didStop) done->animation.didStop(true);
    });
  }
  animations_[key] = running;
  if (running->property) AnimationFrames::watch(*this);
  markDisplayChanged();
}

void View::removeAnimationForKey(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  // The order matches the timed end: out of the map first, then the callback. didStop gets false
  // here, as the animation was taken away before it ran out.
  auto done = it->second;
  animations_.erase(it);
  sys::MainLoop::shared().cancel(done->task);
  markDisplayChanged();
  if (done->animation.didStop) done->animation.didStop(false);
}

// Starts again from the beginning of the map each time, because a didStop callback may change the
// map and an iterator kept across it could be left dangling.
void View::removeAllAnimations() {
  while (!animations_.empty()) removeAnimationForKey(animations_.begin()->first);
}

std::vector<std::string> View::animationKeys() const {
  std::vector<std::string> keys;
  for (auto& [k, v] : animations_) keys.push_back(k);
  return keys;
}

View::Presentation View::presentation() const {
  Presentation shown{alpha_, center_, transform_};
  if (animations_.empty()) return shown;
  const double now = sys::MainLoop::shared().now();
  for (const auto& [key, running] : animations_) {
    const auto* property = running->property;
    if (!property) continue;
    const LayerAnimation& a = running->animation;
    // An end left open takes the value shown so far: with alpha 0.2, no start and an end of 1,
    // half way gives 0.6. As `shown` already carries the animations handled before, two on the
    // same property build on each other.
    const double own = property->get(shown);
    const double from = a.fromValue.value_or(own), to = a.toValue.value_or(own);
    property->set(shown, from + (to - from) * a.progressAt(now - running->begin));
  }
  return shown;
}

// --- Responder chain ---

std::shared_ptr<Responder> View::nextResponder() const {
  // A controller stands between its view and the superview in the chain, so it hears of an event
  // before the views further out do.
  if (auto vc = controller_.lock()) return vc;
  return superview();
}

bool View::endEditing(bool) {
  auto r = Responder::currentFirstResponder();
  auto v = std::dynamic_pointer_cast<View>(r);
  // A first responder outside this view is left alone and counts as success. The result is false
  // only when the one inside refuses to resign.
  if (v && v->isDescendantOf(this)) return v->resignFirstResponder();
  return true;
}

}  // namespace ui
