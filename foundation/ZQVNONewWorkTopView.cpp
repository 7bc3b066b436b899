/*
 * Builds the network-failure banner: an icon and one line of text in a fixed-width column, centred
 * on a pale yellow strip.
 */
#include "foundation/ZQVNONewWorkTopView.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<ZQVNONewWorkTopView> ZQVNONewWorkTopView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVNONewWorkTopView>(frame);
  double W = frame.width(), H = frame.height();
  view->setBackgroundColor(ui::Color::rgb256(255, 247, 223));
  // The column stays 320 wide on any screen; at W = 375 it starts at 27.5.
  auto container = std::make_shared<ui::View>(ui::Rect((W - 320) / 2, 0, 320, H));
  container->setBackgroundColor(ui::Color::clear());
  auto icon = ui::Image::named("que_wanting_icon_image");
  ui::Size size = icon ? icon->size() : ui::Size{};
  auto iconView = std::make_shared<ui::ImageView>(ui::Rect(25, (H - size.height) / 2, size.width, size.height));
  iconView->setImage(icon);
  container->addSubview(iconView);
  // Starts 30 points after the icon's left edge and fills the column exactly, 55 + 265 = 320.
  auto label = std::make_shared<ui::Label>(ui::Rect(55, 0, 265, H));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(ui::Color::rgb256(31, 31, 31));
  label->setFont(ui::Font::systemFont(15));
  label->setText("网络连接失败，请检查你的网络设置");
  container->addSubview(label);
  view->addSubview(container);
  return view;
}
