#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseViewController.h"
#include "notices/screens/ZQVNotificationLowBarView.h"

namespace ui {
class Button;
}
struct ZQVGroupNoticeModel;
class ZQVGroupNoificationView;

// One bulletin of a list at a time: arrows step to the previous and next with a slide, each shown
// bulletin is marked read, "新建" writes a new bulletin and "删除" deletes the shown one (the last
// one closes the screen). The screen pages over its own copy of the list it was handed, so a list
// refilled underneath it changes nothing here.
class ZQVGroupNoticeDeatilsViewController : public BaseViewController, public ZQVNotificationLowBarViewDelegate {
 public:
  using Notices = std::vector<std::shared_ptr<ZQVGroupNoticeModel>>;
  static constexpr double kSlideSeconds = 0.3;
  static constexpr double kLetGoSeconds = 0.4;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void leftBackNavBar() override;

  void upAction();
  void downAction();
  void isClickNotificationLowTransmit() override {}
  void isClickNotificationLowDelete() override;
  void isClickNotificationLowNewSend() override;

  const Notices& dataSource() const { return dataSource_; }
  void setDataSource(Notices notices) { dataSource_ = std::move(notices); }
  long item() const { return item_; }
  void setItem(long item) { item_ = item; }
  const std::shared_ptr<ZQVGroupNoificationView>& detailsView() const { return detailsView_; }
  const std::shared_ptr<ZQVNotificationLowBarView>& lowBarView() const { return lowBarView_; }
  const std::shared_ptr<ui::Button>& upButton() const { return upButton_; }
  const std::shared_ptr<ui::Button>& downButton() const { return downButton_; }

 private:
  double bodyHeight() const;
  std::shared_ptr<ZQVGroupNoificationView> makeBody(double y);
  void markRead(ZQVGroupNoticeModel& notice);
  void showDetailsView();
  void setArrowStates();
  // Moves `outgoing` out of sight with `animations` and lets it go 0.4 s later.
  void letGo(std::shared_ptr<ZQVGroupNoificationView> outgoing);

  Notices dataSource_;
  long item_ = 0;
  std::shared_ptr<ZQVGroupNoificationView> detailsView_, outgoing_;
  std::shared_ptr<ZQVNotificationLowBarView> lowBarView_;
  std::shared_ptr<ui::Button> upButton_, downButton_;
  bool navigHidden_ = false;
};
