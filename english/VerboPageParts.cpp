#include "english/VerboPageParts.h"

#include "english/VerboStyle.h"
#include "foundation/BaseViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

void VerboPageChrome::build(ui::View& root, const std::string& bgImageName, const std::string& topLeftButtonImageName,
                            std::function<void()> leftAction) {
  const double width = verbo::screenWidth();
  bgImageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, verbo::screenHeight()});
  if (!bgImageName.empty()) bgImageView->setImage(ui::Image::named(bgImageName));
  root.addSubview(bgImageView);

  topView = std::make_shared<ui::View>(ui::Rect{0, 0, width, 44});
  topView->setBackgroundColor(ui::Color::clear());
  root.addSubview(topView);

  auto picture = ui::Image::named(topLeftButtonImageName);
  const double buttonWidth = (picture ? picture->size().width : 0) + 20;
  topLeftButton = std::make_shared<ui::Button>(ui::Rect{0, 0, buttonWidth, 44});
  topLeftButton->setImage(picture);
  topLeftButton->addAction([leftAction = std::move(leftAction)](ui::Control&) {
    if (leftAction) leftAction();
  }, ui::ControlEvent::TouchUpInside);
  topView->addSubview(topLeftButton);

  topTitleLabel = verbo::makeLabel(BaseViewController::titleFont(), ui::Color::white());
  topTitleLabel->setFrame({buttonWidth, 0, width - 2 * buttonWidth, 44});
  topTitleLabel->setTextAlignment(ui::TextAlignment::Center);
  topTitleLabel->setText("连续跟读");
  topView->addSubview(topTitleLabel);
}

void VerboPageChrome::moveLeftButtonToRight(double y) {
  const auto frame = topLeftButton->frame();
  topLeftButton->setFrame({topView->frame().width() - frame.width(), y, frame.width(), frame.height()});
}

VerboDashLineView::VerboDashLineView(double lineLength, double lineSpacing, const ui::Color& color)
    : lineLength_(lineLength), lineSpacing_(lineSpacing), color_(color) {
  setBackgroundColor(ui::Color::clear());
  setUserInteractionEnabled(false);
}

void VerboDashLineView::draw(ui::Canvas& canvas, const ui::Rect&) {
  const auto size = bounds().size;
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
    if (index != 1) return;
    if (beforeLeaving) beforeLeaving();
    if (auto navigation = boxNavigationController.lock()) navigation->popViewControllerAnimated(true);
  };
  alert->show();
}
