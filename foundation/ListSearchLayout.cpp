#include "foundation/ListSearchLayout.h"

#include "foundation/BaseTableViewController.h"
#include "sys/Device.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

void ListSearchLayout::setTableFrame(BaseTableViewController& screen, const ui::SearchBar& bar, bool searching) {
  auto table = screen.tableview();
  if (!table) return;
  const double barHeight = bar.frame().height();
  const double width = screen.view()->frame().width();
  const double screenHeight = sys::Device::screenHeight();
  if (searching) {
    table->setFrame({0, barHeight + 20, width, screenHeight - barHeight - 20});
  } else {
    table->setFrame({0, barHeight, width, screenHeight - barHeight - 64});
  }
}

void ListSearchLayout::start(BaseTableViewController& screen, ui::SearchBar& bar, std::shared_ptr<ui::View>& statusView) {
  const double width = screen.view()->frame().width();
  if (auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(true, true);
  if (!statusView) {
    statusView = std::make_shared<ui::View>(ui::Rect(0, 0, width, 25));
    statusView->setBackgroundColor(ui::Color::rgb256(239, 239, 239));
    screen.view()->addSubview(statusView);
  }
  statusView->setAlpha(1);
  setTableFrame(screen, bar, true);
  bar.setFrame({0, 20, width, 44});
  screen.view()->bringSubviewToFront(std::static_pointer_cast<ui::View>(bar.shared_from_this()));
}

void ListSearchLayout::cancel(BaseTableViewController& screen, ui::SearchBar& bar,
                              const std::shared_ptr<ui::View>& statusView) {
  bar.setFrame({0, 0, screen.view()->frame().width(), 44});
  if (statusView) statusView->setAlpha(0);
  setTableFrame(screen, bar, false);
  if (auto navigation = screen.navigationController()) navigation->setNavigationBarHidden(false, true);
}

void ListSearchLayout::beganEditing(BaseTableViewController& screen, ui::SearchBar& bar) {
  bar.setShowsCancelButton(true, true);
  darkText(screen);
}

void ListSearchLayout::searchButtonClicked(BaseTableViewController& screen, ui::SearchBar& bar) {
  bar.resignFirstResponder();
  lightText(screen);
}

bool ListSearchLayout::isEmpty(const ui::SearchBar& bar) { return bar.text().empty(); }

void ListSearchLayout::clear(ui::SearchBar& bar) {
  bar.setText("");
  bar.resignFirstResponder();
  bar.setShowsCancelButton(false, true);
}

void ListSearchLayout::lightText(BaseTableViewController& screen) { screen.setStatusWithUIStatusBarStyleLightContent(); }
void ListSearchLayout::darkText(BaseTableViewController& screen) { screen.setStatusWithUIStatusBarStyleDefault(); }
