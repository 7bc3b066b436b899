/*
 * Supplies the common behaviour of the section's full-screen pages. A page hands its picture names
 * to the reading frame on construction and can later shift its left button; list rules are drawn
 * by a view that follows its parent's size, and leaving goes through a confirm alert that pops the
 * navigation stack.
 */
#include "english/VerboPageParts.h"

#include <algorithm>

#include "english/VerboStyle.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/NavigationController.h"

VerboPageScreen::VerboPageScreen(std::string bgImageName, std::string topLeftButtonImageName) {
  // Both names are fields inherited from the reading frame, so they are assigned here and cannot
  // stand in the initialiser list.
  this->bgImageName = std::move(bgImageName);
  this->topLeftButtonImageName = std::move(topLeftButtonImageName);
}

void VerboPageScreen::moveTopLeftButtonToRight(double y) {
  const auto& button = topLeftButton();
  const auto frame = button->frame();
  // Whole within the top bar and as large as it was: a view takes clicks only within its parent's
  // bounds, so a part hanging below the bar would show and take none. It stands higher instead.
  const double top = std::min(y, topView()->frame().height() - frame.height());
  // In a bar 44 high a button 40 high asked for at y = 20 lands at min(20, 4) = 4.
  button->setFrame({topView()->frame().width() - frame.width(), top, frame.width(), frame.height()});
}

VerboDashLineView::VerboDashLineView(double lineLength, double lineSpacing, const ui::Color& color)
    : lineLength_(lineLength), lineSpacing_(lineSpacing), color_(color) {
  setBackgroundColor(ui::Color::clear());
  // The rule covers its whole parent, so it must let touches through to what lies under it.
  setUserInteractionEnabled(false);
}

void VerboDashLineView::draw(ui::Canvas& canvas, const ui::Rect&) {
  const auto size = bounds().size;
  // The line runs at half height and is as thick as the view, so the dashes fill it from top to
  // bottom.
  canvas.drawLine({0, size.height / 2}, {size.width, size.height / 2},
                  ui::Canvas::Stroke{color_, size.height, {lineLength_, lineSpacing_}});
}

void drawDashLine(const std::shared_ptr<ui::View>& view, double lineLength, double lineSpacing,
                  const ui::Color& lineColor) {
  auto line = std::make_shared<VerboDashLineView>(lineLength, lineSpacing, lineColor);
  line->setFrame(view->bounds());
  line->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  view->addSubview(line);
}

void askToLeaveVerbo(std::weak_ptr<ui::NavigationController> boxNavigationController,
                     std::function<void()> beforeLeaving) {
  auto alert = std::make_shared<ui::AlertView>(verbo::kLeaveQuestion, "", std::weak_ptr<ui::AlertViewDelegate>{},
                                               std::string("取消"), std::vector<std::string>{"确定"});
  alert->onButton = [boxNavigationController, beforeLeaving](ui::AlertView&, int index) {
    // Button 1 is "确定"; any other index just closes the question.
    if (index != 1) return;
    // Runs before the pop, and also when the navigation controller is already gone.
    if (beforeLeaving) beforeLeaving();
    if (auto navigation = boxNavigationController.lock()) navigation->popViewControllerAnimated(true);
  };
  alert->show();
}
