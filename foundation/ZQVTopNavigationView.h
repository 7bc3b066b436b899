#pragma once
#include <functional>
#include <memory>

#include "ui/NavigationBar.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// A top bar drawn inside a screen's own view (back button and title), for screens that hide the
// navigation bar.
class ZQVTopNavigationView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVTopNavigationView> create();

  const std::shared_ptr<ui::Button>& topLeftButton();
  const std::shared_ptr<ui::Label>& topTitleLabel();
  // Run when the back button is tapped; without it the tap does nothing.
  std::function<void()> brackBlock;
  void leftBackNavBar();
  const char* className() const override { return "ZQVTopNavigationView"; }

 private:
  std::shared_ptr<ui::Button> topLeftButton_;
  std::shared_ptr<ui::Label> topTitleLabel_;
};

// A navigation bar in the theme green. Made by an interface file, it paints itself when the file
// has loaded it (`awakeFromNib`): a 1 × 1 picture of the green as its background.
class ZQVNavigationBar : public ui::NavigationBar {
 public:
  using ui::NavigationBar::NavigationBar;
  void awakeFromNib();
  const char* className() const override { return "ZQVNavigationBar"; }
};
