/*
 * Paints a view tree into a QImage with QPainter. Renderer::renderInto lays the tree out and hands
 * the root to paintView, which sets up a view's coordinates and opacity; paintSubtree then clips,
 * paints the view's content, recurses into the subviews and strokes the border over them. What a
 * view draws itself is recorded in a ui::Canvas and replayed as painter calls. Every level works
 * on the shared painter state, so saves and restores must stay paired on each way out. The status
 * bar goes on last, over a finished window.
 */
#include "render/Renderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <variant>

#include "render/QtGraphicsBackend.h"
#include "render/QtText.h"
#include "sys/MainLoop.h"
#include "ui/Application.h"
#include "ui/Canvas.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace render {

namespace {

QRectF qr(const ui::Rect& r) { return QRectF(r.x(), r.y(), r.width(), r.height()); }

// Traces the outline clockwise from the top edge. A corner left out of `corners` gets radius 0, so
// its two edges simply meet in a point.
QPainterPath roundedPath(const ui::Rect& r, double radius, unsigned corners = ui::RectCorner::All) {
  QPainterPath path;
  // Capped at half the shorter side so neighbouring arcs cannot overlap: a 100 by 20 rectangle
  // with radius 30 uses 10 and becomes a pill.
  radius = std::min({radius, r.width() / 2, r.height() / 2});
  if (radius <= 0) {
    path.addRect(qr(r));
    return path;
  }
  auto rad = [&](unsigned c) { return (corners & c) ? radius : 0.0; };
  const double tl = rad(ui::RectCorner::TopLeft), tr = rad(ui::RectCorner::TopRight);
  const double bl = rad(ui::RectCorner::BottomLeft), br = rad(ui::RectCorner::BottomRight);
  path.moveTo(r.minX() + tl, r.minY());
  path.lineTo(r.maxX() - tr, r.minY());
  // Qt measures arc angles counter-clockwise from three o'clock, so a sweep of -90 turns
  // clockwise: here from the top (90) to the right (0). The box passed is that of the whole
  // circle, hence twice the radius.
  if (tr > 0) path.arcTo(r.maxX() - 2 * tr, r.minY(), 2 * tr, 2 * tr, 90, -90);
  path.lineTo(r.maxX(), r.maxY() - br);
  if (br > 0) path.arcTo(r.maxX() - 2 * br, r.maxY() - 2 * br, 2 * br, 2 * br, 0, -90);
  path.lineTo(r.minX() + bl, r.maxY());
  if (bl > 0) path.arcTo(r.minX(), r.maxY() - 2 * bl, 2 * bl, 2 * bl, 270, -90);
  path.lineTo(r.minX(), r.minY() + tl);
  if (tl > 0) path.arcTo(r.minX(), r.minY(), 2 * tl, 2 * tl, 180, -90);
  path.closeSubpath();
  return path;
}

QPen penFor(const ui::Canvas::Stroke& s) {
  QPen pen(qtColor(s.color));
  pen.setWidthF(s.width);
  pen.setCapStyle(Qt::FlatCap);
  // Dashes need a positive width, as they are divided by it below; otherwise the line stays solid.
  if (!s.dashes.empty() && s.width > 0) {
    QList<qreal> pattern;
    // Qt counts dashes in pen widths: lengths 6 and 3 on a pen 2 wide become 3 and 1.5.
    for (double d : s.dashes) pattern.push_back(d / s.width);
    // Qt expects dash and gap in pairs, so an odd list repeats its last entry: a lone 4 becomes 4
    // on, 4 off.
    if (pattern.size() % 2) pattern.push_back(pattern.back());
    pen.setDashPattern(pattern);
  }
  return pen;
}

// A picture into a rectangle: stretched by its cap insets when it has them, tinted when asked.
void drawPicture(QPainter& p, const ui::Image& image, const ui::Rect& rect, const ui::Color& tint, double alpha) {
  // A view of the image's own pixels, not a copy; tinting therefore works on a converted picture
  // and leaves the original as it was.
  QImage src = toQImage(image.pixels());
  if (src.isNull() || rect.width() <= 0 || rect.height() <= 0) return;
  if (!tint.isClear()) {
    QImage tinted = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tp(&tinted);
    // SourceIn keeps the picture's coverage and replaces its colours: clear pixels stay clear,
    // half-clear ones get the tint at half strength.
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tp.fillRect(tinted.rect(), qtColor(tint));
    tp.end();
    src = tinted;
  }
  const double old = p.opacity();
  p.setOpacity(old * alpha);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const ui::EdgeInsets& c = image.capInsets();
  if (c.isZero()) {
    p.drawImage(qr(rect), src, QRectF(0, 0, src.width(), src.height()));
  } else {
    // Nine pieces: corners keep their size, edges stretch one way, the middle both ways.
    const double s = image.scale();
    // Cuts in the source are in pixels while insets are in points. A 60 pixel wide picture at
    // scale 2 with insets of 10 is cut at 0, 20, 40 and 60.
    const double sx[4] = {0, c.left * s, src.width() - c.right * s, double(src.width())};
    const double sy[4] = {0, c.top * s, src.height() - c.bottom * s, double(src.height())};
    double l = c.left, r = c.right, t = c.top, b = c.bottom;
    // Caps too wide for the rectangle share it equally; the middle column then has no width and is
    // skipped below.
    if (l + r > rect.width()) l = r = rect.width() / 2;
    if (t + b > rect.height()) t = b = rect.height() / 2;
    double dx[4] = {rect.minX(), rect.minX() + l, rect.maxX() - r, rect.maxX()};
    double dy[4] = {rect.minY(), rect.minY() + t, rect.maxY() - b, rect.maxY()};
    // Where two pieces meet inside a pixel, each covers part of it and the background shows
    // through both as a lighter line: the inner seams go on whole device pixels.
    const QTransform device = p.combinedTransform();
    // Snapping works per axis, so it applies only without rotation, shear or mirroring.
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
      const auto snap = [](double v, double scale, double offset) {
        // To device pixels, rounded, and back: 10.3 at scale 2 with no offset is 20.6, becomes 21
        // and returns as 10.5.
        return (std::round(v * scale + offset) - offset) / scale;
      };
      for (int i : {1, 2}) {
        // The outer edges are not snapped, so a rounded seam must be held between them.
        dx[i] = std::clamp(snap(dx[i], device.m11(), device.dx()), dx[0], dx[3]);
        dy[i] = std::clamp(snap(dy[i], device.m22(), device.dy()), dy[0], dy[3]);
      }
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const QRectF sr(sx[j], sy[i], sx[j + 1] - sx[j], sy[i + 1] - sy[i]);
        const QRectF dr(dx[j], dy[i], dx[j + 1] - dx[j], dy[i + 1] - dy[i]);
        if (sr.width() <= 0 || sr.height() <= 0 || dr.width() <= 0 || dr.height() <= 0) continue;
        p.drawImage(dr, src, sr);
      }
  }
  p.setOpacity(old);
}

// Runs the commands in recorded order, so later ones cover earlier ones. Clips, saves and restores
// act directly on `p`, which is why the caller brackets the call. A command type without a branch
// here still compiles and draws nothing.
void replay(QPainter& p, const ui::Canvas& canvas) {
  for (const auto& cmd : canvas.commands()) {
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, ui::Canvas::FillRect>) {
            if (c.cornerRadius > 0) p.fillPath(roundedPath(c.rect, c.cornerRadius), qtColor(c.color));
            else p.fillRect(qr(c.rect), qtColor(c.color));
          } else if constexpr (std::is_same_v<T, ui::Canvas::StrokeRect>) {
            p.setPen(penFor(c.stroke));
            p.setBrush(Qt::NoBrush);
            // A pen straddles its path, so the path moves in by half the width: a stroke of 4
            // moves in 2 and its outer edge lies on the rectangle.
            const double h = c.stroke.width / 2;
            const ui::Rect inner = c.rect.insetBy(h, h);
            if (c.cornerRadius > 0) p.drawPath(roundedPath(inner, c.cornerRadius));
            else p.drawRect(qr(inner));
          } else if constexpr (std::is_same_v<T, ui::Canvas::Line>) {
            p.setPen(penFor(c.stroke));
            p.drawLine(QPointF(c.from.x, c.from.y), QPointF(c.to.x, c.to.y));
          } else if constexpr (std::is_same_v<T, ui::Canvas::Arc>) {
            // Qt counts degrees counter-clockwise; screen angles here go clockwise.
            const QRectF box(c.center.x - c.radius, c.center.y - c.radius, 2 * c.radius, 2 * c.radius);
            // The sweep's sign must agree with the direction. Clockwise from 3π/2 to π/2 is -π at
            // first, then π after adding a turn; Qt gets it negated, as -180 degrees.
            double sweep = c.endAngle - c.startAngle;
            if (c.clockwise && sweep < 0) sweep += 2 * M_PI;
            if (!c.clockwise && sweep > 0) sweep -= 2 * M_PI;
            const double startDeg = -c.startAngle * 180 / M_PI, sweepDeg = -sweep * 180 / M_PI;
            QPainterPath path;
            // A filled arc starts at the centre and closes into a wedge; a stroked one starts on
            // the curve, so no spoke is drawn to it.
            if (c.fill) path.moveTo(c.center.x, c.center.y);
            else path.arcMoveTo(box, startDeg);
            path.arcTo(box, startDeg, sweepDeg);
            if (c.fill) {
              path.closeSubpath();
              p.fillPath(path, qtColor(c.fillColor));
            } else {
              p.strokePath(path, penFor(c.stroke));
            }
          } else if constexpr (std::is_same_v<T, ui::Canvas::Ellipse>) {
            // Pen and brush are set even when there is none to use; those of an earlier command
            // would otherwise still apply.
            p.setPen(c.stroked ? penFor(c.stroke) : QPen(Qt::NoPen));
            p.setBrush(c.fill.isClear() ? QBrush(Qt::NoBrush) : QBrush(qtColor(c.fill)));
            p.drawEllipse(qr(c.rect));
          } else if constexpr (std::is_same_v<T, ui::Canvas::Polygon>) {
            QPolygonF poly;
            for (auto& pt : c.points) poly << QPointF(pt.x, pt.y);
            p.setPen(c.stroked ? penFor(c.stroke) : QPen(Qt::NoPen));
            p.setBrush(c.fill.isClear() ? QBrush(Qt::NoBrush) : QBrush(qtColor(c.fill)));
            if (c.closed) p.drawPolygon(poly);
            else p.drawPolyline(poly);
          } else if constexpr (std::is_same_v<T, ui::Canvas::Text>) {
            drawText(p, c.text, c.rect, c.numberOfLines, c.verticallyCentered);
          } else if constexpr (std::is_same_v<T, ui::Canvas::Picture>) {
            if (c.image) drawPicture(p, *c.image, c.rect, c.tint, c.alpha);
          } else if constexpr (std::is_same_v<T, ui::Canvas::ClipRect>) {
            // Intersecting can only narrow the clip; it widens again through a Restore.
            p.setClipRect(qr(c.rect), Qt::IntersectClip);
          } else if constexpr (std::is_same_v<T, ui::Canvas::Save>) {
            p.save();
          } else if constexpr (std::is_same_v<T, ui::Canvas::Restore>) {
            // Needs a matching Save in the canvas: an extra one would pop the state paintContent
            // saved before the replay.
            p.restore();
          }
        },
        cmd);
  }
}

void paintView(QPainter& p, ui::View& v, bool isRoot);

// Layers from back to front: shadow, background colour, gradient, then the view's own drawing.
// Clips are already set by paintSubtree.
void paintContent(QPainter& p, ui::View& v) {
  const ui::Rect b = v.bounds();
  const ui::Rect local(b.x(), b.y(), b.width(), b.height());
  const double radius = v.cornerRadius();
  // Shadow, under the background's shape, softened a little.
  if (v.shadowOpacity() > 0 && (v.backgroundColor() || v.borderWidth() > 0)) {
    const ui::Size off = v.shadowOffset();
    const double spread = std::max(0.0, v.shadowRadius());
    for (int i = 3; i >= 1; --i) {
      // Three stacked shapes, largest first: a radius of 6 grows them by 6, 4 and 2. At full
      // opacity each has a quarter of the colour's alpha, so the outer ring shows 0.25 and the
      // middle, under all three, about 0.58.
      const double grow = spread * i / 3;
      ui::Color c = v.shadowColor();
      c.a *= v.shadowOpacity() / 4;
      p.fillPath(roundedPath(local.offsetBy(off.width, off.height).insetBy(-grow, -grow), radius + grow), qtColor(c));
    }
  }
  if (auto bg = v.backgroundColor(); bg && !bg->isClear()) {
    if (radius > 0) p.fillPath(roundedPath(local, radius), qtColor(*bg));
    else p.fillRect(qr(local), qtColor(*bg));
  }
  if (auto& g = v.gradient(); g && g->colors.size() >= 1) {
    // Start and end points are fractions of the bounds: (0.5, 0) to (0.5, 1) runs straight down.
    QLinearGradient lg(QPointF(local.x() + g->startPoint.x * local.width(), local.y() + g->startPoint.y * local.height()),
                       QPointF(local.x() + g->endPoint.x * local.width(), local.y() + g->endPoint.y * local.height()));
    for (std::size_t i = 0; i < g->colors.size(); ++i) {
      // Colours without a location are spread evenly, three of them at 0, 0.5 and 1. A single
      // colour takes 0, which avoids dividing by zero.
      const double at = i < g->locations.size() ? g->locations[i]
                        : g->colors.size() == 1  ? 0
                                                 : double(i) / (g->colors.size() - 1);
      lg.setColorAt(std::clamp(at, 0.0, 1.0), qtColor(g->colors[i]));
    }
    p.fillPath(roundedPath(local, radius), QBrush(lg));
  }
  ui::Canvas canvas;
  v.draw(canvas, local);
  if (!canvas.empty()) {
    p.save();
    replay(p, canvas);
    p.restore();
  }
}

// The border is stroked after the subviews and outside the clip to bounds, so they cannot cover
// it; the masked corners still cut it.
void paintSubtree(QPainter& p, ui::View& v) {
  const ui::Rect b = v.bounds();
  const double radius = v.cornerRadius();
  p.save();
  if (v.maskedCorners()) p.setClipPath(roundedPath(b, v.maskedCornerRadius(), v.maskedCorners()), Qt::IntersectClip);
  // Clipping covers the view's own drawing as well as its subviews.
  if (v.clipsToBounds()) {
    if (radius > 0) p.setClipPath(roundedPath(b, radius), Qt::IntersectClip);
    else p.setClipRect(qr(b), Qt::IntersectClip);
  }
  paintContent(p, v);
  for (auto& sub : v.subviews()) paintView(p, *sub, false);
  p.restore();
  if (v.borderWidth() > 0 && !v.borderColor().isClear()) {
    p.save();
    if (v.maskedCorners()) p.setClipPath(roundedPath(b, v.maskedCornerRadius(), v.maskedCorners()), Qt::IntersectClip);
    QPen pen(qtColor(v.borderColor()));
    pen.setWidthF(v.borderWidth());
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Moved in by half the width so the border stays inside the bounds. Width 2 on radius 8
    // strokes a radius of 7, whose outer edge is 8 again.
    const double h = v.borderWidth() / 2;
    p.drawPath(roundedPath(b.insetBy(h, h), std::max(0.0, radius - h)));
    p.restore();
  }
}

void paintView(QPainter& p, ui::View& v, bool isRoot) {
  // Drawn as it shows now, running layer animations applied.
  const ui::View::Presentation shown = v.presentation();
  // Skips the whole subtree, as subviews are reached only through their parent.
  if (v.isHidden() || shown.alpha <= 0.001) return;
  p.save();
  if (!isRoot) {
    const ui::Point c = shown.center;
    const ui::Rect b = v.bounds();
    const ui::AffineTransform& t = shown.transform;
    // The transform turns and scales about the view's centre, so the origin goes there first and
    // the bounds are centred on it afterwards. A 20 by 10 view centred at (50, 40) has its corner
    // at (40, 35); a bounds origin of (0, 30) shifts content up by 30.
    p.translate(c.x, c.y);
    if (!t.isIdentity()) p.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
    p.translate(-b.width() / 2 - b.x(), -b.height() / 2 - b.y());
  } else {
    // The root ignores its own centre and transform: its bounds start at the picture's corner.
    p.translate(-v.bounds().x(), -v.bounds().y());
  }
  // Fading overlapping subviews one by one would let them show through each other, so a
  // see-through view with subviews is flattened first. Without subviews or a mask, plain opacity
  // will do.
  const bool group = (shown.alpha < 1 && !v.subviews().empty()) || v.maskImage();
  if (!group) {
    p.setOpacity(p.opacity() * shown.alpha);
    paintSubtree(p, v);
    p.restore();
    return;
  }
  // Paint the subtree on its own layer, then lay it down with the view's alpha (and mask).
  const QTransform world = p.worldTransform();
  // In target pixels, rounded outward; the negative insets leave room for the shadow and soft
  // edges.
  const QRect device = world.mapRect(qr(v.bounds().insetBy(-v.shadowRadius() - 4, -v.shadowRadius() - 4))).toAlignedRect()
                           .intersected(QRect(0, 0, p.device()->width(), p.device()->height()));
  if (device.isEmpty()) {
    p.restore();
    return;
  }
  QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHints(p.renderHints());
    // The same mapping, shifted to the layer's corner: with `device` at (100, 50), target pixel
    // (120, 80) is layer pixel (20, 30).
    lp.setTransform(world * QTransform::fromTranslate(-device.x(), -device.y()));
    paintSubtree(lp, v);
    if (auto& mask = v.maskImage()) {
      // DestinationIn keeps what is painted in proportion to the mask's alpha; the mask's colours
      // do not matter.
      lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      QImage m = toQImage(mask->pixels());
      drawPicture(lp, *mask, v.bounds(), ui::Color::clear(), 1);
      (void)m;
    }
  }
  // The layer is already in device pixels, so the transform must not apply twice. Clips of the
  // views above still hold.
  p.resetTransform();
  p.setOpacity(p.opacity() * shown.alpha);
  p.drawImage(device.topLeft(), layer);
  p.restore();
}

void paintStatusBar(QPainter& p, double width) {
  auto app = ui::Application::shared();
  if (app->isStatusBarHidden() || app->topScreenHidesStatusBar()) return;
  const ui::Color ink = app->statusBarStyle() == 1 ? ui::Color::white() : ui::Color::black();
  // The time comes from the main loop's clock, so the bar agrees with the time the program runs
  // on.
  const std::time_t now = std::time_t(sys::MainLoop::shared().now());
  std::tm local{};
  localtime_r(&now, &local);
  char clock[16];
  std::strftime(clock, sizeof clock, "%H:%M", &local);
  ui::AttributedString t(clock, ui::Font::boldSystemFont(12), ink);
  t.alignment = ui::TextAlignment::Center;
  drawText(p, t, ui::Rect(0, 0, width, 20), 1, true);
  // Signal dots on the left, a battery on the right.
  for (int i = 0; i < 5; ++i) p.fillRect(QRectF(6 + i * 6.5, 8, 5, 5), qtColor(ink));
  p.setPen(QPen(qtColor(ink), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(width - 31, 6, 22, 9));
  p.fillRect(QRectF(width - 29, 8, 18, 5), qtColor(ink));
  p.fillRect(QRectF(width - 8.5, 8.5, 1.5, 4), qtColor(ink));
}

}  // namespace

QImage Renderer::render(ui::View& view) {
  const ui::Size s = view.bounds().size;
  // Points times scale, rounded: 320 by 480 at 2 gives 640 by 960. At least one pixel each way,
  // since a QImage without size is null and cannot be painted on.
  QImage image(std::max(1, int(std::lround(s.width * options_.scale))), std::max(1, int(std::lround(s.height * options_.scale))),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  renderInto(view, image);
  return image;
}

// Paints over what `target` already holds; clearing it is up to the caller, as render() does.
void Renderer::renderInto(ui::View& view, QImage& target) {
  // Comes before layout, which may need the backend to measure text.
  installQtBackend();
  view.layoutIfNeeded();
  // A view that converts a place while it draws reads it as it is: no layout changes the tree
  // being painted.
  const ui::View::PlacesAsTheyAre painting;
  // 72 dots per inch, as metricsDevice() has, so text is drawn at the size it was measured. Set
  // before the painter opens on the picture.
  target.setDotsPerMeterX(2835);
  target.setDotsPerMeterY(2835);
  QPainter p(&target);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.scale(options_.scale, options_.scale);
  paintView(p, view, true);
  if (options_.statusBar && dynamic_cast<ui::Window*>(&view)) {
    p.resetTransform();
    p.scale(options_.scale, options_.scale);
    paintStatusBar(p, view.bounds().width());
  }
}

bool screenshot(ui::View& view, const std::filesystem::path& path, double scale) {
  Renderer renderer(RenderOptions{scale, true});
  QImage image = renderer.render(view);
  if (path.has_parent_path()) {
    std::error_code ec;
    // A failure here is not reported by itself; the save below then fails and returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  return image.save(QString::fromStdString(path.string()), "PNG");
}

}  // namespace render
