#pragma once
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One named picture of the app, described in points: a shape with a fill and border, and
// optionally a glyph from an icon font or a short text drawn on top.
struct PictureDescription {
  std::string name;
  double width = 0, height = 0;
  std::string shape = "rect";  // rect, roundrect, circle, none
  double corner = 0;
  // A dashed rule: the shape is cut along its longer side into dashes `dash` long with gaps `gap`
  // long, starting with a dash; 0 draws it whole.
  double dash = 0, gap = 0;
  std::optional<QColor> fill;
  std::optional<QColor> border;
  double borderWidth = 1;
  std::string glyph;           // a Material Icons name (drawn through the font's ligatures)
  std::string text;            // or a short text in the system font
  QColor glyphColor = Qt::white;
  double glyphSize = 0;        // points; 0 = fit the picture
  // Where the glyph or text is centred (x, y, width, height in points): the whole picture unless
  // given, e.g. the upper part of a badge whose screens write a caption across its lower part.
  std::optional<QRectF> glyphBox;
  bool bold = false;

  // Reads one entry; an error names the entry and what is wrong with it.
  static std::optional<PictureDescription> fromJson(const nlohmann::json& entry, std::string& error);
  QImage render(double scale, const QString& iconFamily) const;
};
