/*
 * Gives a test a window of the device's size, finds views in it, plays touches and text into it
 * and measures what it paints. Searches, and gestures aimed at a view, lay the window out first so
 * that they use settled frames. A gesture advances the clock between its phases and then runs the
 * main loop until idle. Colour checks read a rendered snapshot, and points must be scaled by the
 * factor it was rendered with. The shared application and the image cache are reset at both setup
 * and teardown.
 */
#include "support/ui/UiEnvironment.h"

#include <algorithm>

#include "render/QtGraphicsBackend.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace test {

namespace {
// Adds a view before its subviews and follows their order, so of two siblings the later one comes
// last. A hidden or almost transparent view takes its whole subtree out, but a view that is
// covered or lies outside the window is still collected.
void collect(const std::shared_ptr<ui::View>& v, const std::function<bool(const ui::View&)>& match,
             std::vector<std::shared_ptr<ui::View>>& out) {
  if (v->isHidden() || v->alpha() <= 0.001) return;
  if (match(*v)) out.push_back(v);
  for (auto& sub : v->subviews()) collect(sub, match, out);
}
// The pixels within `area` (window points, `scale` pixels a point) that `counts`.
int countPixels(const QImage& snapshot, const ui::Rect& area, double scale,
                const std::function<bool(const QColor&)>& counts) {
  int count = 0;
  // The area is cut to the image, and the far edges are exclusive: x 10 and width 5 at scale 2
  // cover columns 20 to 29.
  const int x0 = std::max(0, int(area.x() * scale)), y0 = std::max(0, int(area.y() * scale));
  const int x1 = std::min(snapshot.width(), int(area.maxX() * scale));
  const int y1 = std::min(snapshot.height(), int(area.maxY() * scale));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += counts(snapshot.pixelColor(x, y));
  return count;
}
}  // namespace

UiEnvironment::UiEnvironment(const sys::DeviceProfile& profile) : Environment(profile) {
  render::installQtBackend();
  ui::Image::clearCache();
  ui::Application::resetShared();
  // The switch is shared by all views, so a value left by an earlier test would carry over.
  ui::View::setAnimationsEnabled(true);
  window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, profile.screenWidth, profile.screenHeight));
  window_->makeKeyAndVisible();
}

UiEnvironment::~UiEnvironment() {
  // Focus is given up while the responder's views are still in the window. Then the root
  // controller goes, and after it the views that are still in the window.
  if (auto r = ui::Responder::currentFirstResponder()) r->resignFirstResponder();
  window_->setRootViewController(nullptr);
  while (!window_->subviews().empty()) window_->subviews().back()->removeFromSuperview();
  ui::Application::resetShared();
  ui::Image::clearCache();
}

void UiEnvironment::show(const std::shared_ptr<ui::ViewController>& controller) {
  window_->setRootViewController(controller);
  window_->layoutIfNeeded();
}

std::vector<std::shared_ptr<ui::View>> UiEnvironment::findAll(const std::function<bool(const ui::View&)>& match) const {
  window_->layoutIfNeeded();
  std::vector<std::shared_ptr<ui::View>> out;
  collect(window_, match, out);
  return out;
}

std::vector<std::shared_ptr<ui::View>> UiEnvironment::findAllByText(const std::string& text) const {
  return findAll([&](const ui::View& v) {
    if (auto l = dynamic_cast<const ui::Label*>(&v)) return l->text() == text;
    if (auto b = dynamic_cast<const ui::Button*>(&v)) return b->currentTitle() == text;
    return false;
  });
}

std::shared_ptr<ui::View> UiEnvironment::findByText(const std::string& text) const {
  auto all = findAllByText(text);
  return all.empty() ? nullptr : all.back();  // the topmost
}

std::shared_ptr<ui::View> UiEnvironment::findByTag(long tag) const {
  auto all = findAll([&](const ui::View& v) { return v.tag() == tag; });
  // The first in the walk's order, so a parent wins over a descendant with the same tag;
  // findByText takes the last instead.
  return all.empty() ? nullptr : all.front();
}

// Climbs until it meets a window, so a view that is not in one counts as not shown, however
// visible its own settings are. Being covered or scrolled out of sight is not considered.
bool UiEnvironment::isShown(const ui::View& view) {
  const ui::View* v = &view;
  for (; v; v = v->superview().get()) {
    if (v->isHidden() || v->alpha() <= 0.001) return false;
    if (dynamic_cast<const ui::Window*>(v)) return true;
  }
  return false;
}

ui::Point UiEnvironment::centerInWindow(const ui::View& view) {
  const ui::Rect b = view.bounds();
  return view.convertPoint(b.center(), nullptr);
}

// A person taps what the screen shows: a layout still pending (a bar hidden since, say) moves the
// view before the touch lands, so the point is taken after it, as the touch's own hit test is.
std::shared_ptr<ui::View> UiEnvironment::tap(const ui::View& view) {
  window_->layoutIfNeeded();
  return tapAt(centerInWindow(view));
}

std::shared_ptr<ui::View> UiEnvironment::tapAt(ui::Point point) {
  // Each gesture takes a new id, which ties its phases together and keeps them apart from earlier
  // touches.
  const int id = nextTouch_++;
  auto hit = window_->sendTouch(id, ui::TouchPhase::Began, point);
  advance(0.05);
  window_->sendTouch(id, ui::TouchPhase::Ended, point);
  runUntilIdle();
  // This is the view the touch began on; holding it keeps it alive even if the tap removed it from
  // the screen.
  return hit;
}

void UiEnvironment::doubleTapAt(ui::Point point) {
  tapAt(point);
  // The first tap has been played out to idle by now, so its effects are in place when the second
  // lands on the same point, even if the views there have changed.
  advance(0.1);
  tapAt(point);
}

void UiEnvironment::longPress(const ui::View& view, double seconds) {
  window_->layoutIfNeeded();
  const ui::Point p = centerInWindow(view);
  const int id = nextTouch_++;
  window_->sendTouch(id, ui::TouchPhase::Began, p);
  // The clock moves while the finger is still down, so `seconds` must cover the time the view's
  // long press asks for.
  advance(seconds);
  window_->sendTouch(id, ui::TouchPhase::Ended, p);
  runUntilIdle();
}

void UiEnvironment::swipe(ui::Point from, ui::Point to, double seconds, int steps) {
  const int id = nextTouch_++;
  window_->sendTouch(id, ui::TouchPhase::Began, from);
  // At least one step, as the count is a divisor below. From x 100 to 300 in 0.2 seconds and 4
  // steps, the moves land on 150, 200, 250 and 300, each 0.05 seconds after the last. The final
  // move is already at `to`, so lifting the finger adds no distance.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    advance(seconds / steps);
    const double f = double(i) / steps;
    window_->sendTouch(id, ui::TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  window_->sendTouch(id, ui::TouchPhase::Ended, to);
  runUntilIdle();
}

void UiEnvironment::type(const std::string& text) {
  window_->sendText(text);
  runUntilIdle();
}

void UiEnvironment::backspace(int times) {
  // The main loop is not run between the presses, only once after the last.
  for (int i = 0; i < times; ++i) window_->sendBackspace();
  runUntilIdle();
}

QImage UiEnvironment::snapshot(double scale) {
  render::Renderer r(render::RenderOptions{scale, true});
  return r.render(*window_);
}

bool UiEnvironment::screenshot(const std::filesystem::path& path, double scale) { return render::screenshot(*window_, path, scale); }

ui::Color UiEnvironment::colorAt(const QImage& snapshot, ui::Point point, double scale) {
  // The point must lie inside the image, and `scale` must be the snapshot's own: (10, 20) at scale
  // 2 reads pixel (20, 40).
  const QColor c = snapshot.pixelColor(int(point.x * scale), int(point.y * scale));
  return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

std::string UiEnvironment::twoColourPng(int width, int height, const ui::Color& left, const ui::Color& right) {
  ui::PixelBuffer pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With an odd width the middle column goes to the right colour: width 5 gives 2 columns left
      // and 3 right.
      const ui::Color& c = x < width / 2 ? left : right;
      auto* p = &pixels.rgba[(std::size_t(y) * width + x) * 4];
      // The cast cuts off the fraction, so adding 0.5 rounds to the nearest: 0.5 becomes 128.
      // Components must be within 0 to 1; the colours' own alpha is ignored and each pixel is
      // opaque.
      p[0] = std::uint8_t(c.r * 255 + 0.5);
      p[1] = std::uint8_t(c.g * 255 + 0.5);
      p[2] = std::uint8_t(c.b * 255 + 0.5);
      p[3] = 255;
    }
  auto bytes = ui::Image::withPixels(pixels)->pngData();
  return std::string(bytes.begin(), bytes.end());
}

int UiEnvironment::pixelsNear(const QImage& snapshot, const ui::Rect& area, const ui::Color& color, double scale,
                              double tolerance) {
  return countPixels(snapshot, area, scale, [&](const QColor& c) {
    // Both alphas are set to 1, so only red, green and blue decide.
    return near({c.redF(), c.greenF(), c.blueF(), 1}, color.withAlpha(1), tolerance);
  });
}

int UiEnvironment::colourfulPixels(const QImage& snapshot, const ui::Rect& area, double scale) {
  return countPixels(snapshot, area, scale, [](const QColor& c) {
    const double high = std::max({c.redF(), c.greenF(), c.blueF()});
    const double low = std::min({c.redF(), c.greenF(), c.blueF()});
    // Greys have no spread between their channels, however light or dark. The green (99, 163, 9)
    // has 154 / 255, about 0.6, and counts; a pale (200, 220, 210) has about 0.08 and does not.
    return high - low > 0.3;
  });
}

bool UiEnvironment::showsPlaceholder(const QImage& snapshot) {
  // The placeholder's cross is (230, 0, 160); the app draws nothing in that colour.
  const ui::Color magenta = ui::Color::rgb255(230, 0, 160);
  // The area is given in the image's own pixels, hence scale 1 below, whatever scale the snapshot
  // was taken at. The tolerance of 0.08 allows about 20 of 255 levels a channel, and a match of 20
  // pixels or fewer is not enough.
  const ui::Rect all(0, 0, snapshot.width(), snapshot.height());
  return pixelsNear(snapshot, all, magenta, 1, 0.08) > 20;
}

ui::Rect UiEnvironment::frameInWindow(const ui::View& view) {
  // Holds the view's centre, not its corner: centre (100, 50) and size 40 by 20 give a frame at
  // (80, 40). The size comes from the bounds, so a scale or rotation of the view does not change
  // it.
  const ui::Point origin = centerInWindow(view);
  const ui::Size size = view.bounds().size;
  return {origin.x - size.width / 2, origin.y - size.height / 2, size.width, size.height};
}

// Each channel, alpha included, must be within `t` by itself, and a difference of exactly `t`
// still matches.
bool near(const ui::Color& a, const ui::Color& b, double t) {
  return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t && std::abs(a.a - b.a) <= t;
}

}  // namespace test

// fontconfig keeps a few allocations for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
