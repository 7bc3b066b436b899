#pragma once
#include <memory>

#include "ui/View.h"

// The white card of a homework row: 10 points in from the row's sides, 5 from its top and bottom,
// a 0.5-point grey border and 3-point corners that clip what it holds.
inline std::shared_ptr<ui::View> makeHomeworkCard(const ui::Rect& rowFrame) {
  auto card = std::make_shared<ui::View>(ui::Rect{10, 5, rowFrame.size.width - 20, rowFrame.size.height - 10});
  card->setBackgroundColor(ui::Color::white());
  card->setBorderWidth(0.5);
  card->setBorderColor(ui::Color::rgb256(204, 204, 204));
  card->setCornerRadius(3);
  card->setClipsToBounds(true);
  return card;
}
