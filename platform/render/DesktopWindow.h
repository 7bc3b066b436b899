#pragma once
#include <memory>

class QWindow;

namespace ui {
class Window;
}

namespace render {

// The desktop program's window: shows a toolkit window at phone size (scaled), turns mouse
// presses, drags and releases into touches, the wheel into scrolling and keys into text input,
// drives the main loop from Qt's event loop and repaints only when something changed. Needs a QGuiApplication
// (installQtBackend() makes one).
class DesktopWindow {
 public:
  DesktopWindow(std::shared_ptr<ui::Window> window, double scale = 1);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  void show();
  // Runs Qt's event loop (and with it the main loop) until the window is closed; returns its code.
  int exec();

  // Whether a real display is there to show a window on (not the offscreen platform).
  static bool hasDisplay();
  // The Qt window on the display (for grabbing what it shows).
  QWindow* qtWindow() const;

 private:
  class Surface;
  std::unique_ptr<Surface> surface_;
};

}  // namespace render
