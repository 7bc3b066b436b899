#include "app/ZQVWelComeViewController.h"

#include "sys/Device.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ZQVWelComeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(ui::Color::rgb256(99, 163, 9));
  const double width = sys::Device::screenWidth();
  auto title = std::make_shared<ui::Label>(ui::Rect(0, sys::Device::screenHeight() * 0.35, width, 40));
  title->setText("欢迎使用vavo家长版");
  title->setTextColor(ui::Color::white());
  title->setFont(ui::Font::boldSystemFont(24));
  title->setTextAlignment(ui::TextAlignment::Center);
  root->addSubview(title);
}

void ZQVWelComeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
}
