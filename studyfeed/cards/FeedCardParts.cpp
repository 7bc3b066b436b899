/*
 * Builds the pieces that cards lay out around a box whose top is at 44: the date label ends at 10
 * + 34 = 44, just where the box begins.
 */
#include "studyfeed/cards/FeedCardParts.h"

#include "foundation/SmallViews.h"
#include "foundation/ZQVCustomExtra.h"
#include "studyfeed/cards/FeedCardStyle.h"

namespace feedcard {

std::shared_ptr<ui::Label> makeDateLabel() {
  auto label = makeLabel(font(14, 14, 13, 13), grey(120));
  label->setFrame({0, 10, screenWidth(), 34});
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

std::string sendDate(const std::string& sendTime) { return ZQVCustomExtra::YYYMMDDLineToYYYYMMDDText(sendTime); }

std::shared_ptr<ui::View> makeCardBox(double cornerRadius) {
  auto box = std::make_shared<ui::View>(ui::Rect{15, 44, screenWidth() - 30, 100});
  box->setBackgroundColor(ui::Color::white());
  box->setBorderWidth(0.5);
  box->setBorderColor(grey(204));
  box->setCornerRadius(cornerRadius);
  return box;
}

// The caller's pointer is filled on first use and reused later. For yInBox 100 the top is 140, so
// the middle of the 8-high line is 144, which is 44 + 100.
void placeDashLine(std::shared_ptr<ZQVDashedLine>& dashLine, ui::View& content, double yInBox, double width) {
  if (!dashLine) {
    dashLine = std::make_shared<ZQVDashedLine>();
    dashLine->setBackgroundColor(ui::Color::clear());
  }
  dashLine->setFrame({15, yInBox + 40, width, 8});
  content.addSubview(dashLine);
}

}  // namespace feedcard
