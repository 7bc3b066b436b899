#pragma once
#include <memory>

#include "foundation/BaseViewController.h"

namespace ui {
class Button;
}

// "发送通知": a choice between writing a group bulletin and writing a class notice. The bulletin
// button shows only while the user owns or manages a group, read again each time the screen shows.
class ZQVSelectSendNotificationViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override;

  // True when a group of the stored group list has the user as owner or manager.
  static bool isLoadDataSource();
  // Opens a new group bulletin.
  void groupClick();
  // Opens a new class notice.
  void classClick();

  const std::shared_ptr<ui::Button>& groupButton() const { return groupButton_; }
  const std::shared_ptr<ui::Button>& classButton() const { return classButton_; }

 private:
  std::shared_ptr<ui::Button> groupButton_, classButton_;
};
