#pragma once
// The greys and fonts that the homework rows share.
#include "foundation/ZQVCustomExtraUI.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

#include <memory>

namespace homeworkstyle {

inline ui::Color grey(double level) { return ui::Color::rgb256(level, level, level); }
// The green of the homework's voice timers and explanation bar.
inline ui::Color green() { return ui::Color::rgb256(99, 163, 9); }
inline ui::Font titleFont() { return ui::Font::systemFont(layoutL(17, 17, 16, 16)); }
inline ui::Font detailsFont() { return ui::Font::systemFont(layoutL(14, 13, 12, 12)); }

// The white card with rounded corners and a grey border that the offline homework's rows draw on.
inline std::shared_ptr<ui::View> offlineCard(const ui::Rect& frame) {
  auto card = std::make_shared<ui::View>(frame);
  card->setBackgroundColor(ui::Color::white());
  card->setCornerRadius(3);
  card->setClipsToBounds(true);
  card->setBorderWidth(1);
  card->setBorderColor(grey(204));
  return card;
}

}  // namespace homeworkstyle
