#pragma once
#include <memory>
#include <string>

#include "app/ZQVAddBotItemView.h"
#include "foundation/BaseViewController.h"

namespace ui {
class Button;
}

// The page of the main tab bar's "+" tab: a grid of shortcuts and a close bar at the bottom that
// returns to the tab shown before. The shortcuts lead nowhere yet.
class ZQVAddBotItemViewController : public BaseViewController, public ZQVAddBotItemViewDelegate {
 public:
  static constexpr double kCloseBarHeight = 49;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Sets the picture as the selected picture of this page's tab item.
  void addAddViewCtrlToBar(const std::string& pictureName);
  void hideTabBar(bool hide);
  void closeButtonClick();
  void isClickItem(long index) override;

  // Each made on first use.
  const std::shared_ptr<ZQVAddBotItemView>& addBotBgView();
  const std::shared_ptr<ui::Button>& closeBgView();
  const std::shared_ptr<ui::Button>& closeButton();

 private:
  std::shared_ptr<ZQVAddBotItemView> addBotBgView_;
  std::shared_ptr<ui::Button> closeBgView_;
  std::shared_ptr<ui::Button> closeButton_;
};
