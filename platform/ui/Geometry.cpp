/*
 * Works out the rectangle and transform operations that need more than a line. Rectangles are
 * compared by their edges and rebuilt from the resulting corners; transforms act on points as row
 * vectors, so concat multiplies this matrix by the next one.
 */
#include "ui/Geometry.h"

#include <algorithm>

namespace ui {

bool Rect::intersects(const Rect& r) const {
  // Strict comparisons mean that rectangles sharing only an edge do not meet.
  return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() && r.minY() < maxY();
}

Rect Rect::intersection(const Rect& r) const {
  if (!intersects(r)) return {};
  const double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
  const double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::united(const Rect& r) const {
  // An empty rectangle is left out; otherwise a default one would stretch the union to the origin.
  if (isEmpty()) return r;
  if (r.isEmpty()) return *this;
  const double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
  const double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::integral() const {
  const double x0 = std::floor(minX()), y0 = std::floor(minY());
  return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

AffineTransform AffineTransform::rotation(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& n) const {
  // Scaling by 2 and then moving by 10 takes x to 2x + 10; the other order gives 2x + 20.
  return {a * n.a + b * n.c,          a * n.b + b * n.d,          c * n.a + d * n.c,
          c * n.b + d * n.d,          tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
}

AffineTransform AffineTransform::inverted() const {
  const double det = a * d - b * c;
  // A determinant this close to 0 means the plane is flattened, and dividing by it would give
  // useless, huge numbers.
  if (std::abs(det) < 1e-12) return *this;
  return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
  // All four corners are needed, because a rotation can make any of them the outermost.
  const Point p[4] = {apply(r.origin), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                      apply(Point{r.maxX(), r.maxY()})};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const auto& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ui
