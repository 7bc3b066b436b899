#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVTabsView.h"

namespace ui {
class ScrollView;
}
class ZQVUserInfoModel;
class ZQVChildHomeWorkStatisticalModel;
class ZQVFinishedHomeWorkViewController;
class ZQVOutTimeUpHomeWorkViewController;

// "历史作业" of one child: a two-item tab strip ("已完成作业", "过期未完成", each with its count)
// over a paged area holding the list on screen. The finished list loads at once; the expired one
// the first time it is chosen.
class ZQVHistoryHomeworkViewController : public BaseTableViewController, public ZQVTabsViewDelegate {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setTheNavTabBar();
  const std::shared_ptr<ZQVTabsView>& tabsView();
  void setTabsViewText(const ZQVChildHomeWorkStatisticalModel& statistics);
  void tableHeaderView();
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void isClickItem(std::int64_t index, const std::string& title) override;
  void allUnreadCount(std::int32_t) override {}
  const std::shared_ptr<ZQVFinishedHomeWorkViewController>& finishedCrtl();
  void showFinishedCrtl();
  const std::shared_ptr<ZQVOutTimeUpHomeWorkViewController>& outTimeCrtl();
  void showOutTimeCrtl();

  const std::shared_ptr<ZQVUserInfoModel>& studentModel() const { return studentModel_; }
  void setStudentModel(std::shared_ptr<ZQVUserInfoModel> child) { studentModel_ = std::move(child); }
  std::int64_t showItem() const { return showItem_; }
  const std::shared_ptr<ui::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::vector<std::string>& itemList() const { return itemList_; }

 private:
  std::shared_ptr<ZQVUserInfoModel> studentModel_;
  std::int64_t showItem_ = -1;
  std::shared_ptr<ZQVTabsView> tabsView_;
  std::shared_ptr<ui::ScrollView> pageScrollView_;
  std::vector<std::string> itemList_;
  std::shared_ptr<ZQVFinishedHomeWorkViewController> finishedCrtl_;
  std::shared_ptr<ZQVOutTimeUpHomeWorkViewController> outTimeCrtl_;
};
