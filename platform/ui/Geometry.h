/*
 * Plain value types for layout: points, sizes, rectangles, insets and affine transforms, all in
 * doubles. Operations return new values and leave their operands alone, so calls can be chained. A
 * rectangle stores its origin and size and derives its far edges, and nothing forces a size to be
 * positive, which is why emptiness is tested by sign.
 */
#pragma once
#include <cmath>

namespace ui {

// Points, as the app's layout code counts them.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
  // Negative sizes count as empty too, so a rectangle shrunk past nothing is still recognised.
  bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  bool operator==(const Rect&) const = default;

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.isEmpty(); }

  // Half-open, as the platform's hit tests are: the right and bottom edges are outside.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  bool intersects(const Rect& r) const;
  Rect intersection(const Rect& r) const;  // empty Rect when they do not meet
  Rect united(const Rect& r) const;
  // Moves every edge inwards, or outwards for negative values. There is no lower limit: a width of
  // 10 inset by 6 becomes -2, which isEmpty() reports.
  Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
  // Grows outwards to whole numbers: from 0.5 to 1.5 becomes from 0 to 2.
  Rect integral() const;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
  bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
};

// Each side has its own inset, so the origin moves by left and top while the size loses both
// opposite sides.
inline Rect insetRect(const Rect& r, const EdgeInsets& i) {
  return {r.x() + i.left, r.y() + i.top, r.width() - i.left - i.right, r.height() - i.top - i.bottom};
}

// x' = a·x + c·y + tx,  y' = b·x + d·y + ty
struct AffineTransform {
  // The defaults are the identity, which identity() and isIdentity() rely on.
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const AffineTransform&) const = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform rotation(double radians);
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

  // An exact comparison: a full turn built with rotation() can miss it through rounding.
  bool isIdentity() const { return *this == AffineTransform{}; }
  // this, then `next`.
  AffineTransform concat(const AffineTransform& next) const;
  // The new step comes before the existing transform, here and in the next two methods. A
  // translation by 10 followed by scaled(2, 2) takes x = 1 to 2 and then to 12, not to 22.
  AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
  AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
  AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
  AffineTransform inverted() const;  // itself when it cannot be inverted
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Rect apply(const Rect& r) const;  // bounding box of the transformed rectangle
};

}  // namespace ui
