#pragma once
// The parts every homework-kind feed card is made of: the date above the card, the white box and
// the tear-off dashes between the card's middle and its foot.
#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/View.h"

class ZQVDashedLine;

namespace feedcard {

std::shared_ptr<ui::Label> makeDateLabel();
// The date above the card ("yyyy年MM月dd日 HH:mm"); empty for a time that is not one.
std::string sendDate(const std::string& sendTime);
// The white box at (15, 44) with the card's border and corner radius.
std::shared_ptr<ui::View> makeCardBox(double cornerRadius);
// The dashes, 8 high, made once, placed with their middle line on `y` of the box (whose top is at 44).
void placeDashLine(std::shared_ptr<ZQVDashedLine>& dashLine, ui::View& content, double yInBox, double width);

}  // namespace feedcard
