/*
 * Turns a JSON entry into a picture description and paints such a description into an image.
 * fromJson() notes the faults it finds in `error` and returns a value only when there are none, so
 * render() gets from it a positive size and, for a dashed shape, a step above zero, which its dash
 * loop needs to end. render() cuts the shape to its dashes, fills it, strokes its border and draws
 * a glyph or text on top.
 */
#include "PictureDescription.h"

#include <algorithm>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <nlohmann/json.hpp>

namespace {

// A missing key is no error. A bad colour is still returned, but with `error` set, which makes
// fromJson() reject the entry; a value that isn't a string throws and is caught there.
std::optional<QColor> colourOf(const nlohmann::json& entry, const char* key, std::string& error) {
  if (!entry.contains(key)) return std::nullopt;
  QColor c(QString::fromStdString(entry.at(key).get<std::string>()));
  if (!c.isValid()) error = std::string("bad colour in \"") + key + "\"";
  return c;
}

}  // namespace

// `error` must be empty on entry, as any text in it counts as a failure. While fields are read, a
// later fault replaces an earlier one.
std::optional<PictureDescription> PictureDescription::fromJson(const nlohmann::json& entry, std::string& error) {
  PictureDescription p;
  try {
    p.name = entry.at("name").get<std::string>();
    const auto& size = entry.at("size");
    p.width = size.at(0).get<double>();
    p.height = size.at(1).get<double>();
    p.shape = entry.value("shape", p.shape);
    p.corner = entry.value("corner", 0.0);
    if (entry.contains("dash")) {
      p.dash = entry.at("dash").at(0).get<double>();
      p.gap = entry.at("dash").at(1).get<double>();
      if (p.dash <= 0 || p.gap < 0) error = "\"dash\" is [dash length > 0, gap length >= 0]";
    }
    p.fill = colourOf(entry, "fill", error);
    p.border = colourOf(entry, "border", error);
    p.borderWidth = entry.value("borderWidth", 1.0);
    p.glyph = entry.value("glyph", std::string());
    p.text = entry.value("text", std::string());
    if (auto c = colourOf(entry, "color", error)) p.glyphColor = *c;
    p.glyphSize = entry.value("glyphSize", 0.0);
    p.bold = entry.value("bold", false);
    if (entry.contains("glyphBox")) {
      const auto& box = entry.at("glyphBox");
      p.glyphBox = QRectF(box.at(0).get<double>(), box.at(1).get<double>(), box.at(2).get<double>(), box.at(3).get<double>());
      if (p.glyphBox->width() <= 0 || p.glyphBox->height() <= 0) error = "\"glyphBox\" is [x, y, width > 0, height > 0]";
    }
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
  }
  if (error.empty() && (p.width <= 0 || p.height <= 0)) error = "size must be positive";
  if (error.empty() && p.name.empty()) error = "name is empty";
  if (!error.empty()) {
    error = "picture \"" + p.name + "\": " + error;
    return std::nullopt;
  }
  return p;
}

QImage PictureDescription::render(double scale, const QString& iconFamily) const {
  QImage image(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  painter.scale(scale, scale);

  // A stroke lies half on each side of its path: at width 40 with a border of 2, the box runs from
  // 1 to 39 and the stroke reaches 0 and 40.
  const double inset = border ? borderWidth / 2 : 0;
  const QRectF box(inset, inset, width - 2 * inset, height - 2 * inset);
  QPainterPath outline;
  if (shape == "circle") {
    outline.addEllipse(box);
  } else if (shape == "roundrect") {
    outline.addRoundedRect(box, corner, corner);
  } else if (shape != "none") {
    // An unknown shape name ends up here too, as a plain rectangle.
    outline.addRect(box);
  }
  if (dash > 0) {
    // Only the dashes along the longer side keep the shape.
    const bool across = width >= height;
    // With a length of 9, a dash of 4 and a gap of 2, the dashes run from 0 to 4 and from 6 to 9,
    // the last one cut at the edge.
    const double length = across ? width : height;
    QPainterPath dashes;
    for (double at = 0; at < length; at += dash + gap)
      dashes.addRect(across ? QRectF(at, 0, std::min(dash, length - at), height)
                            : QRectF(0, at, width, std::min(dash, length - at)));
    outline = outline.intersected(dashes);
  }
  if (fill) painter.fillPath(outline, *fill);
  if (border) painter.strokePath(outline, QPen(*border, borderWidth));

  if (!glyph.empty() || !text.empty()) {
    // The glyph wins when both are given. With no size set, a 40 by 30 picture gets 24 for an icon
    // and 15 for text.
    const bool icon = !glyph.empty();
    QFont font(icon ? iconFamily : QStringLiteral("Noto Sans CJK SC"));
    const double size = glyphSize > 0 ? glyphSize : std::min(width, height) * (icon ? 0.8 : 0.5);
    font.setPixelSize(std::max(1, qRound(size)));
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(glyphColor);
    painter.drawText(glyphBox.value_or(QRectF(0, 0, width, height)), Qt::AlignCenter,
                     QString::fromStdString(icon ? glyph : text));
  }
  return image;
}
