/*
 * Shows the shortcut grid on a grey page with a white bar at the bottom whose button leaves the
 * page. The grid is added when the view loads, the bar and its button when the page is about to
 * appear, each built by its getter on first use. Closing goes through the shared tab bar
 * controller, which remembers the earlier tab.
 */
#include "app/ZQVAddBotItemViewController.h"

#include "app/ZQVTabBarCtrl.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"

namespace {

const ui::Color kPageGrey = ui::Color::rgb256(241, 241, 241);

}  // namespace

void ZQVAddBotItemViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(kPageGrey);
  view()->addSubview(addBotBgView());
}

void ZQVAddBotItemViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  addAddViewCtrlToBar("top_add_page_image_2");
  // The frame is set before closeBgView() is first called, since the bar takes its position from
  // the view's height at that moment: on a screen 667 high it sits at 618.
  view()->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  view()->addSubview(closeBgView());
  closeBgView()->addSubview(closeButton());
  setStatusWithUIStatusBarStyleDefault();
}

const std::shared_ptr<ZQVAddBotItemView>& ZQVAddBotItemViewController::addBotBgView() {
  if (!addBotBgView_) {
    // The height of 100 is only a start; the grid sets its own from its rows. It holds this page
    // weakly as its delegate, so the two do not keep each other alive.
    addBotBgView_ = ZQVAddBotItemView::creatorAddBotItemView(
        ui::Rect(0, 60, sys::Device::screenWidth(), 100),
        std::static_pointer_cast<ZQVAddBotItemViewDelegate>(self<ZQVAddBotItemViewController>()));
  }
  return addBotBgView_;
}

const std::shared_ptr<ui::Button>& ZQVAddBotItemViewController::closeBgView() {
  if (!closeBgView_) {
    closeBgView_ = std::make_shared<ui::Button>(
        ui::Rect(0, view()->frame().height() - kCloseBarHeight, sys::Device::screenWidth(), kCloseBarHeight));
    closeBgView_->setBackgroundColor(ui::Color::white());
  }
  return closeBgView_;
}

const std::shared_ptr<ui::Button>& ZQVAddBotItemViewController::closeButton() {
  if (!closeButton_) {
    const auto bar = closeBgView()->frame();
    // A square as high as the bar, centred in it: in a bar 375 wide x is (375 - 49) / 2 = 163 and
    // y is 0.
    closeButton_ = std::make_shared<ui::Button>(ui::Rect((bar.width() - kCloseBarHeight) / 2,
                                                         (bar.height() - kCloseBarHeight) / 2, kCloseBarHeight,
                                                         kCloseBarHeight));
    closeButton_->setCornerRadius(3);
    closeButton_->setBackgroundColor(ui::Color::black());
    closeButton_->setTitle("关闭");
    closeButton_->setTitleColor(ui::Color::white());
    closeButton_->addTarget(self<ZQVAddBotItemViewController>(), &ZQVAddBotItemViewController::closeButtonClick,
                            ui::ControlEvent::TouchUpInside);
  }
  return closeButton_;
}

void ZQVAddBotItemViewController::addAddViewCtrlToBar(const std::string& pictureName) {
  auto picture = ui::Image::named(pictureName);
  // AlwaysOriginal keeps the picture's own colours, which the tab bar's tint would otherwise
  // replace.
  if (picture) picture = picture->withScale(2.0)->withRenderingMode(ui::ImageRenderingMode::AlwaysOriginal);
  auto item = tabBarItem();
  item->setSelectedImage(picture);
  // Equal and opposite insets move the picture down by 6 points without changing its size.
  item->setImageInsets(ui::EdgeInsets{6, 0, -6, 0});
}

// Hides or shows the tab bar together with the navigation bar around it; does nothing while no tab
// bar controller exists.
void ZQVAddBotItemViewController::hideTabBar(bool hide) {
  if (auto tabBar = ZQVTabBarCtrl::synchronizationTabBar()) {
    tabBar->tabBar()->setHidden(hide);
    if (auto navigation = tabBar->navigationController()) navigation->setNavigationBarHidden(hide, true);
  }
}

void ZQVAddBotItemViewController::closeButtonClick() {
  if (auto tabBar = ZQVTabBarCtrl::synchronizationTabBar()) tabBar->setSelectedIndex(tabBar->selectItem_old());
  hideTabBar(false);
}

void ZQVAddBotItemViewController::isClickItem(long) {}
