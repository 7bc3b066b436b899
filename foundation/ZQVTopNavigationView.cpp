/*
 * Draws a clear top strip with a back button and a centred title, and gives the navigation bar
 * subclass its coloured background. Button and title are made on first request and kept; the title
 * takes its measures from the button, so asking for the title alone creates both. A tap on the
 * button runs through the view to the closure set by the screen.
 */
#include "foundation/ZQVTopNavigationView.h"

#include "foundation/BaseViewController.h"
#include "foundation/MessageLayout.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"

std::shared_ptr<ZQVTopNavigationView> ZQVTopNavigationView::create() {
  auto view = std::make_shared<ZQVTopNavigationView>(ui::Rect(0, 0, sys::Device::screenWidth(), 64));
  view->setBackgroundColor(ui::Color::clear());
  view->addSubview(view->topLeftButton());
  view->addSubview(view->topTitleLabel());
  return view;
}

const std::shared_ptr<ui::Button>& ZQVTopNavigationView::topLeftButton() {
  if (!topLeftButton_) {
    auto picture = ui::Image::named("top_back_image");
    // The 20 extra points widen the touch area; with no picture they are the whole width.
    double w = (picture ? picture->size().width : 0) + 20;
    topLeftButton_ = std::make_shared<ui::Button>(ui::Rect(0, 20, w, 44));
    topLeftButton_->setImage(picture);
    // Weak, because the view owns the button and the button owns this closure.
    std::weak_ptr<ZQVTopNavigationView> weak = self<ZQVTopNavigationView>();
    topLeftButton_->addAction([weak](ui::Control&) { if (auto v = weak.lock()) v->leftBackNavBar(); },
                              ui::ControlEvent::TouchUpInside);
  }
  return topLeftButton_;
}

const std::shared_ptr<ui::Label>& ZQVTopNavigationView::topTitleLabel() {
  if (!topTitleLabel_) {
    double b = topLeftButton()->frame().width();
    // Leaving the button's width free on both sides keeps the title centred on the screen: 320
    // wide with a 32-point button gives 256 at x = 32.
    topTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(b, 20, sys::Device::screenWidth() - 2 * b, 44));
    topTitleLabel_->setBackgroundColor(ui::Color::clear());
    topTitleLabel_->setText("title");
    topTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
    topTitleLabel_->setFont(BaseViewController::titleFont());
    topTitleLabel_->setTextColor(ui::Color::white());
  }
  return topTitleLabel_;
}

void ZQVTopNavigationView::leftBackNavBar() {
  if (brackBlock) brackBlock();
}

void ZQVNavigationBar::awakeFromNib() {
  setBackgroundImage(ZQVCustomExtraUI::imageWithColor(themeGreen(), {1, 1}));
}
