/*
 * Turns each drawing call into a small struct and appends it to one list, painting nothing at the
 * time. The list order is the drawing order, so clips, saves and restores get their effect from
 * where they stand among the other commands. Arguments are held by value and pictures by shared
 * pointer, so what was recorded stays usable until clear().
 */
#pragma once
#include <variant>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace ui {

// What a view draws, recorded as commands in the view's own coordinates; the renderer replays them.
class Canvas {
 public:
  struct Stroke {
    Color color = Color::black();
    double width = 1;
    std::vector<double> dashes = {};  // on/off lengths in points; empty: solid
  };
  struct FillRect { Rect rect; Color color; double cornerRadius = 0; };
  struct StrokeRect { Rect rect; Stroke stroke; double cornerRadius = 0; };
  struct Line { Point from; Point to; Stroke stroke; };
  // Angles in radians from the positive x axis, going clockwise on screen when `clockwise`.
  struct Arc { Point center; double radius; double startAngle; double endAngle; bool clockwise; Stroke stroke; bool fill = false; Color fillColor; };
  // A default Stroke is black and one point wide, not absent, so `stroked` has to say whether the
  // outline counts.
  struct Ellipse { Rect rect; Color fill = Color::clear(); Stroke stroke; bool stroked = false; };
  // Serves both filled shapes and open or closed outlines; `closed` tells whether the last point
  // joins the first.
  struct Polygon { std::vector<Point> points; Color fill = Color::clear(); Stroke stroke; bool stroked = false; bool closed = true; };
  struct Text { AttributedString text; Rect rect; int numberOfLines = 0; bool verticallyCentered = false; };
  // A picture into `rect`; a resizable picture stretches by its cap insets; `tint` colours a template picture.
  struct Picture { ImagePtr image; Rect rect; Color tint = Color::clear(); double alpha = 1; };
  struct ClipRect { Rect rect; };
  struct Save {};
  struct Restore {};
  using Command = std::variant<FillRect, StrokeRect, Line, Arc, Ellipse, Polygon, Text, Picture, ClipRect, Save, Restore>;

  void fillRect(const Rect& rect, const Color& color, double cornerRadius = 0) { add(FillRect{rect, color, cornerRadius}); }
  void strokeRect(const Rect& rect, const Stroke& stroke, double cornerRadius = 0) { add(StrokeRect{rect, stroke, cornerRadius}); }
  void drawLine(Point from, Point to, const Stroke& stroke) { add(Line{from, to, stroke}); }
  void drawArc(Point center, double radius, double start, double end, bool clockwise, const Stroke& stroke) {
    add(Arc{center, radius, start, end, clockwise, stroke, false, Color::clear()});
  }
  // Shares the Arc command with drawArc(); the fill flag set to true marks the default stroke as
  // unused.
  void fillArc(Point center, double radius, double start, double end, bool clockwise, const Color& color) {
    add(Arc{center, radius, start, end, clockwise, Stroke{}, true, color});
  }
  void fillEllipse(const Rect& rect, const Color& color) { add(Ellipse{rect, color, Stroke{}, false}); }
  void strokeEllipse(const Rect& rect, const Stroke& stroke) { add(Ellipse{rect, Color::clear(), stroke, true}); }
  // The points come by value and are moved into the command, so a caller that moves its vector in
  // pays for no copy.
  void fillPolygon(std::vector<Point> points, const Color& color) { add(Polygon{std::move(points), color, Stroke{}, false, true}); }
  void strokePolyline(std::vector<Point> points, const Stroke& stroke, bool closed = false) {
    add(Polygon{std::move(points), Color::clear(), stroke, true, closed});
  }
  void drawText(AttributedString text, const Rect& rect, int numberOfLines = 0, bool verticallyCentered = false) {
    add(Text{std::move(text), rect, numberOfLines, verticallyCentered});
  }
  // A null picture records nothing, so callers can pass one without testing. Alpha comes before
  // tint here but after it in Picture.
  void drawImage(ImagePtr image, const Rect& rect, double alpha = 1, Color tint = Color::clear()) {
    if (image) add(Picture{std::move(image), rect, tint, alpha});
  }
  void clip(const Rect& rect) { add(ClipRect{rect}); }
  void save() { add(Save{}); }
  void restore() { add(Restore{}); }

  // The reference shows the live list: further drawing may reallocate it, so don't hold on to
  // elements across calls.
  const std::vector<Command>& commands() const { return commands_; }
  // Empties the list but keeps its capacity, so recording again can reuse the storage.
  void clear() { commands_.clear(); }
  bool empty() const { return commands_.empty(); }

 private:
  void add(Command c) { commands_.push_back(std::move(c)); }
  std::vector<Command> commands_;
};

}  // namespace ui
