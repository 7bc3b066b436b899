#pragma once
#include <string>

namespace ui {

// A font as the app names it. The graphics backend maps the name to an installed family
// (the system font and the named Latin families to free metric twins).
struct Font {
  std::string name;  // "" is the system font
  double pointSize = 17;
  bool bold = false;
  bool italic = false;
  bool operator==(const Font&) const = default;

  static Font systemFont(double size) { return {"", size, false, false}; }
  static Font boldSystemFont(double size) { return {"", size, true, false}; }
  static Font italicSystemFont(double size) { return {"", size, false, true}; }
  // "Helvetica-Bold", "Arial-BoldMT", …: a name with "Bold" in it picks the bold face.
  static Font named(const std::string& name, double size);
  Font withSize(double size) const { return {name, size, bold, italic}; }
};

// Vertical measures of a font, in points.
struct FontMetrics {
  double ascent = 0;
  double descent = 0;
  double leading = 0;
  double lineHeight = 0;
  double capHeight = 0;
  double xHeight = 0;
};

}  // namespace ui
