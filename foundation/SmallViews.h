#pragma once
#include <optional>

#include "ui/Button.h"
#include "ui/Label.h"

// A button with a thin underline under its title, in the colour set by setColor().
class HyperlinksButton : public ui::Button {
 public:
  using ui::Button::Button;
  void setColor(const ui::Color& color);
  const std::optional<ui::Color>& lineColor() const { return lineColor_; }
  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  const char* className() const override { return "HyperlinksButton"; }

 private:
  std::optional<ui::Color> lineColor_;
};

// A label that places its text at the top (0), the middle (1, and any other value) or the bottom (2).
class DNLabel : public ui::Label {
 public:
  explicit DNLabel(const ui::Rect& frame = {}) : ui::Label(frame) {}
  int verticalAlignment() const { return verticalAlignment_; }
  void setVerticalAlignment(int alignment);
  // The rectangle the text is drawn in.
  ui::Rect textRectForBounds(const ui::Rect& bounds, int numberOfLines) const;
  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  const char* className() const override { return "DNLabel"; }

 private:
  int verticalAlignment_ = 1;
};

// A tear-off separator: a half-circle notch in the screens' grey at each end and a dashed grey
// line between them.
class ZQVDashedLine : public ui::View {
 public:
  using ui::View::View;
  ui::Point startPoint;
  ui::Point endPoint;
  ui::Color lineColor;
  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  const char* className() const override { return "ZQVDashedLine"; }
};
