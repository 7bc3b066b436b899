#pragma once
#include <filesystem>

#include <QImage>

#include "ui/Geometry.h"

namespace ui {
class View;
}

namespace render {

struct RenderOptions {
  double scale = 2;           // device pixels per point
  bool statusBar = true;      // draw the status bar over a window's top 20 points
};

// Paints a view tree with Qt: order, hidden, alpha (as a group), transforms, clipping, corner radius,
// borders, shadows, masks, gradients and every view's recorded drawing.
class Renderer {
 public:
  explicit Renderer(RenderOptions options = {}) : options_(options) {}

  // The view and its subviews, in the view's own bounds, on a transparent picture.
  QImage render(ui::View& view);
  // Into an existing picture (its size must be the view's size × scale).
  void renderInto(ui::View& view, QImage& target);

 private:
  RenderOptions options_;
};

// Writes a PNG of a window (or any view) at `scale`; false when the file cannot be written.
bool screenshot(ui::View& view, const std::filesystem::path& path, double scale = 2);

}  // namespace render
