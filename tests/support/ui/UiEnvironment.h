#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "support/core/Environment.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {
class View;
class Window;
class ViewController;
}  // namespace ui

namespace test {

// A test's screen: everything of Environment, plus the Qt drawing backend, a key window of the
// device's size and helpers that act as a person would (taps go through hit testing and the
// gesture recognizers, time moves on the virtual clock).
class UiEnvironment : public Environment {
 public:
  explicit UiEnvironment(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6());
  ~UiEnvironment() override;

  ui::Window& window() { return *window_; }
  const std::shared_ptr<ui::Window>& windowPtr() const { return window_; }
  // Puts a controller at the window's root.
  void show(const std::shared_ptr<ui::ViewController>& controller);

  // --- Finding views (visible ones only, in drawing order) ---
  // Labels and buttons whose text equals `text`.
  std::shared_ptr<ui::View> findByText(const std::string& text) const;
  std::vector<std::shared_ptr<ui::View>> findAllByText(const std::string& text) const;
  std::shared_ptr<ui::View> findByTag(long tag) const;
  std::vector<std::shared_ptr<ui::View>> findAll(const std::function<bool(const ui::View&)>& match) const;
  template <class T>
  std::vector<std::shared_ptr<T>> findAllOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (auto& v : findAll([](const ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; }))
      out.push_back(std::dynamic_pointer_cast<T>(v));
    return out;
  }
  // Whether the view is on screen: in the window, not hidden or transparent itself or by an ancestor.
  static bool isShown(const ui::View& view);
  // The centre of a view in window coordinates.
  static ui::Point centerInWindow(const ui::View& view);

  // --- Acting ---
  // Taps the centre of the view (or a window point); returns the view the touch landed on.
  std::shared_ptr<ui::View> tap(const ui::View& view);
  std::shared_ptr<ui::View> tapAt(ui::Point point);
  // Two taps 0.1 s apart.
  void doubleTapAt(ui::Point point);
  void longPress(const ui::View& view, double seconds = 1.0);
  // A finger from `from` to `to` (window points) in `steps` moves over `seconds`.
  void swipe(ui::Point from, ui::Point to, double seconds = 0.2, int steps = 5);
  // Typed text and backspaces go to the first responder.
  void type(const std::string& text);
  void backspace(int times = 1);

  // --- Looking ---
  QImage snapshot(double scale = 2);
  bool screenshot(const std::filesystem::path& path, double scale = 2);
  // The colour of the screen at a window point in a snapshot.
  static ui::Color colorAt(const QImage& snapshot, ui::Point point, double scale = 2);
  // Pixels within `area` (window points) near `color`: a text's ink, a picture's colour.
  static int pixelsNear(const QImage& snapshot, const ui::Rect& area, const ui::Color& color, double scale = 2,
                        double tolerance = 0.12);
  // Pixels within `area` (window points) of a clear hue, not a level of grey: a colour picture's
  // ink, where text drawn in one colour over grey or white shows none.
  static int colourfulPixels(const QImage& snapshot, const ui::Rect& area, double scale = 2);
  // Whether a missing picture's placeholder (its magenta cross) shows anywhere.
  static bool showsPlaceholder(const QImage& snapshot);
  // Where a view lies in window points.
  static ui::Rect frameInWindow(const ui::View& view);
  // PNG bytes of a picture whose left half is `left` and right half `right`: only a picture that is
  // really drawn shows both, side by side.
  static std::string twoColourPng(int width, int height, const ui::Color& left, const ui::Color& right);

 private:
  std::shared_ptr<ui::Window> window_;
  int nextTouch_ = 1;
};

// Colours closer than `tolerance` (per component, 0..1).
bool near(const ui::Color& a, const ui::Color& b, double tolerance = 0.06);

}  // namespace test
