/*
 * Builds the shared parts of the answer screens and sets the right-hand side of a row from its
 * apply type. The two building functions add their views to the caller's parent and hand them back
 * without an action, so a tap does nothing until the caller sets one. The row function only
 * changes the two views it is given.
 */
#include "groups/screens/AnswerViews.h"

#include <vector>

#include "foundation/HeadView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace answer_views {

RequesterStrip addRequesterStrip(ui::View& parent, double width, const std::string& avatar, const std::string& name) {
  RequesterStrip strip;
  strip.panel = std::make_shared<ui::View>(ui::Rect(0, 0, width, 74));
  strip.panel->setBackgroundColor(ui::Color::white());
  parent.addSubview(strip.panel);
  strip.head = std::make_shared<HeadView>(ui::Rect(15, 17, 42, 42));
  strip.head->setDefaultHeadImage(ui::Image::named("chatListCellHead.png"));
  // No address gives an empty list, not a list with one blank entry, so the default head stays.
  strip.head->reloadHeads(avatar.empty() ? std::vector<std::string>{} : std::vector<std::string>{avatar});
  strip.panel->addSubview(strip.head);
  strip.name = std::make_shared<ui::Label>(ui::Rect(70, 17, width - 100, 42));
  strip.name->setFont(ui::Font::systemFont(17));
  strip.name->setTextColor(ui::Color::rgb256(31, 31, 31));
  strip.name->setText(name);
  strip.panel->addSubview(strip.name);
  strip.triangle = std::make_shared<ui::ImageView>(ui::Rect(29, 74 - 8, 13, 8));
  strip.triangle->setImage(ui::Image::named("triangle"));
  strip.panel->addSubview(strip.triangle);
  // Both operands are whole numbers, so the top is 61 / 2 = 30, not 30.5.
  strip.arrow = std::make_shared<ui::ImageView>(ui::Rect(width - 20, (74 - 13) / 2, 8, 13));
  strip.arrow->setImage(ui::Image::named("cell_accessView.png"));
  strip.panel->addSubview(strip.arrow);
  // Added after the pictures and the name, so that it lies over them and takes taps on the whole
  // strip.
  strip.button = std::make_shared<ui::Button>(ui::Rect(0, 0, width, 74));
  strip.panel->addSubview(strip.button);
  strip.line = std::make_shared<ui::View>(ui::Rect(0, 74 - 0.5, width, 0.5));
  strip.line->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  strip.panel->addSubview(strip.line);
  return strip;
}

// Each case sets both hidden flags and the text is cleared first, so a reused row keeps nothing of
// its last request.
void showAnswerState(int applyType, ui::Button& agree, ui::Label& result) {
  result.setText("");
  switch (applyType) {
    case 2:
    case 3:
      agree.setHidden(true);
      result.setHidden(false);
      result.setText(applyType == 2 ? "已同意" : "已拒绝");
      break;
    case 4:
      agree.setHidden(false);
      result.setHidden(true);
      break;
    // The label is shown here but stays empty from the reset above.
    case 1:
    case 5:
    case 6:
      agree.setHidden(true);
      result.setHidden(false);
      break;
    default:  // a state the app does not know: neither a button nor an answer
      agree.setHidden(true);
      result.setHidden(true);
      break;
  }
}

std::pair<std::shared_ptr<ui::Button>, std::shared_ptr<ui::Button>> addAnswerButtons(ui::View& parent, double y,
                                                                                    double width) {
  const ui::Color green = ui::Color::rgb256(99, 163, 9);
  // With a width of 320 each button is 138 wide: 15 to 153 and 167 to 305, which leaves 14 between
  // them and 15 at each side.
  const double buttonWidth = width / 2 - 22;
  auto refuse = std::make_shared<ui::Button>(ui::Rect(15, y, buttonWidth, 45));
  refuse->setTag(2);
  refuse->setTitle("拒绝");
  refuse->setTitleColor(green);
  refuse->setBackgroundColor(ui::Color::white());
  refuse->setBorderColor(green);
  refuse->setBorderWidth(1);
  refuse->setCornerRadius(7);
  auto agree = std::make_shared<ui::Button>(ui::Rect(width / 2 + 7, y, buttonWidth, 45));
  agree->setTag(1);
  agree->setTitle("同意");
  agree->setTitleColor(ui::Color::white());
  agree->setBackgroundColor(green);
  agree->setCornerRadius(7);
  parent.addSubview(refuse);
  parent.addSubview(agree);
  // The refuse button comes first in the pair, although its tag is 2.
  return {refuse, agree};
}

}  // namespace answer_views
