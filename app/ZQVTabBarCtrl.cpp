#include "app/ZQVTabBarCtrl.h"

#include "foundation/BaseViewController.h"
#include "ui/TabBar.h"

namespace {

std::weak_ptr<ZQVTabBarCtrl>& current() {
  static std::weak_ptr<ZQVTabBarCtrl> tabBar;
  return tabBar;
}

class TabRoot : public BaseViewController {
 public:
  explicit TabRoot(std::string name) : name_(std::move(name)) {}
  void viewWillAppear(bool animated) override {
    BaseViewController::viewWillAppear(animated);
    setNavBarWithTitle(name_);
  }

 private:
  std::string name_;
};

}  // namespace

std::shared_ptr<ZQVTabBarCtrl> ZQVTabBarCtrl::create() {
  auto tabBar = std::make_shared<ZQVTabBarCtrl>();
  std::vector<std::shared_ptr<ui::ViewController>> roots;
  int tag = 0;
  for (const char* name : {"家校", "作业", "学习", "家长学堂"}) {
    auto root = std::make_shared<TabRoot>(name);
    root->setTabBarItem(std::make_shared<ui::TabBarItem>(name, nullptr, tag++));
    roots.push_back(root);
  }
  tabBar->setViewControllers(roots);
  return tabBar;
}

std::shared_ptr<ZQVTabBarCtrl> ZQVTabBarCtrl::synchronizationTabBar() { return current().lock(); }

void ZQVTabBarCtrl::viewDidLoad() {
  TabBarController::viewDidLoad();
  current() = self<ZQVTabBarCtrl>();
  tabBar()->setBarTintColor(ui::Color::rgb255(30, 35, 32));
  tabBar()->setSelectedTintColor(ui::Color::rgb255(99, 170, 20));
}
