#pragma once
#include <memory>
#include <vector>

#include "ui/TabBar.h"
#include "ui/ViewController.h"

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) { return true; }
  virtual void didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) {}
};

// Screens side by side behind a tab bar; one shows at a time. A tap on a tab asks the delegate,
// selects, then tells the delegate; selecting in code does not ask it.
class TabBarController : public ViewController, public TabBarDelegate {
 public:
  TabBarController();
  ~TabBarController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  std::size_t selectedIndex() const { return selected_; }
  virtual void setSelectedIndex(std::size_t index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
  std::shared_ptr<TabBar> tabBar();

  void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }

  // The tab bar's tap: delegate should/did select around the selection.
  void tabBarDidSelectItem(TabBar& bar, const std::shared_ptr<TabBarItem>& item) override;

  void loadView() override;
  bool shouldAutorotate() const override;
  unsigned supportedInterfaceOrientations() const override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const override;

 private:
  class Container;
  void show(std::size_t index);
  std::vector<std::shared_ptr<ViewController>> controllers_;
  std::size_t selected_ = 0;
  std::shared_ptr<TabBar> bar_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
