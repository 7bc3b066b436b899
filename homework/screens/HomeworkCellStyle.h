#pragma once
// The greys and fonts that the homework rows share.
#include "foundation/ZQVCustomExtraUI.h"
#include "ui/Color.h"
#include "ui/Font.h"

namespace homeworkstyle {

inline ui::Color grey(double level) { return ui::Color::rgb256(level, level, level); }
inline ui::Font titleFont() { return ui::Font::systemFont(layoutL(17, 17, 16, 16)); }
inline ui::Font detailsFont() { return ui::Font::systemFont(layoutL(14, 13, 12, 12)); }

}  // namespace homeworkstyle
