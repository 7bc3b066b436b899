/*
 * Shows a reward overlay in two stages, a closed box first and its opened form a second later.
 * create builds the closed box and puts changeimage on the main queue, and show places the overlay
 * on the key window. changeimage reads giftScore when it runs, so the caller has to fill that in
 * between create and the opening. tapClick takes the overlay off again.
 */
#include "english/ZQVVerboTreasureBoxAlertView.h"

#include "english/VerboStyle.h"
#include "sys/Config.h"
#include "sys/DispatchQueue.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

std::shared_ptr<ZQVVerboTreasureBoxAlertView> ZQVVerboTreasureBoxAlertView::create() {
  auto alert = std::make_shared<ZQVVerboTreasureBoxAlertView>(
      ui::Rect{0, 0, verbo::screenWidth(), verbo::screenHeight()});
  alert->setBackgroundColor(ui::Color{0, 0, 0, 0.6});
  alert->addElements();
  // The wait counts from create, not from show, so an overlay shown late opens sooner after it
  // appears.
  sys::mainQueue().after(1.0, [alert] { alert->changeimage(); });
  return alert;
}

void ZQVVerboTreasureBoxAlertView::addElements() {
  auto picture = ui::Image::named("verbo_treasure_box_unopened_image");
  // A missing picture gives a zero size, so the view is still made and changeimage can use its
  // frame.
  const ui::Size size = picture ? picture->size() : ui::Size{};
  imageView_ = std::make_shared<ui::ImageView>(
      ui::Rect{(verbo::screenWidth() - size.width) / 2, layoutL(130, 100, 60, 30), size.width, size.height});
  imageView_->setImage(picture);
  imageView_->setContentMode(ui::ContentMode::Center);
  addSubview(imageView_);
}

void ZQVVerboTreasureBoxAlertView::changeimage() {
  opened_ = true;
  // The frame keeps the closed picture's size; the centred content mode draws the opened one
  // around the same middle.
  imageView_->setImage(ui::Image::named("verbo_treasure_box_opened_image"));
  const double width = verbo::screenWidth();
  const double height = verbo::screenHeight();

  auto points = verbo::makeLabel(verbo::font(24, 24, 23, 23), ui::Color::white());
  points->setFrame({0, imageView_->frame().midY() + 120, width, 50});
  points->setTextAlignment(ui::TextAlignment::Center);
  if (!giftScore.empty()) {
    ui::AttributedString text;
    text.append(verbo::run("获得 ", verbo::font(24, 24, 23, 23), ui::Color::white()));
    text.append(verbo::run(giftScore, ui::Font::named("Helvetica-Bold", 30), verbo::rgb(246, 162, 98)));
    text.append(verbo::run(" 积分", verbo::font(24, 24, 23, 23), ui::Color::white()));
    points->setAttributedText(text);
  }

  auto hint = verbo::makeLabel(ui::Font::systemFont(17), ui::Color::white());
  // The points label gets its frame even when it has no text, so the hint stays in the same place.
  hint->setFrame({0, verbo::bottomOf(*points), width, 50});
  hint->setTextAlignment(ui::TextAlignment::Center);
  hint->setText("请登录 " + sys::Config::string("website") + " 使用");

  auto button = std::make_shared<ui::Button>();
  button->setTitle("我知道了");
  button->setTitleColor(ui::Color::white());
  button->titleLabel()->setFont(verbo::font(16, 16, 15, 15));
  button->setCornerRadius(4);
  button->setBorderColor(ui::Color::white());
  button->setBorderWidth(0.5);
  // With a height of 667 and a layoutL result of 60, the top is 667 - 60 - 34 + 5 = 578 and the
  // bottom 612.
  button->setFrame({(width - 138) / 2, height - layoutL(60, 60, 40, 20) - 34 + 5, 138, 34});
  button->addTarget(self<ZQVVerboTreasureBoxAlertView>(), &ZQVVerboTreasureBoxAlertView::tapClick,
                    ui::ControlEvent::TouchUpInside);

  addSubview(points);
  addSubview(hint);
  addSubview(button);
}

void ZQVVerboTreasureBoxAlertView::show() {
  if (auto window = ui::Window::keyWindow()) window->addSubview(self<ui::View>());
}

void ZQVVerboTreasureBoxAlertView::tapClick() { removeFromSuperview(); }
