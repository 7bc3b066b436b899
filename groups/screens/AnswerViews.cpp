#include "groups/screens/AnswerViews.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace answer_views {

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
  return {refuse, agree};
}

}  // namespace answer_views
