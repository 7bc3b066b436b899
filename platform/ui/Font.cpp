/*
 * Builds a font from a face name, reading its weight and slant from words inside the name.
 */
#include "ui/Font.h"

namespace ui {

Font Font::named(const std::string& name, double size) {
  Font f{name, size, false, false};
  // Case matters: "Black" counts, "black" does not.
  f.bold = name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos ||
           name.find("Heavy") != std::string::npos || name.find("Black") != std::string::npos;
  f.italic = name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos;
  return f;
}

}  // namespace ui
