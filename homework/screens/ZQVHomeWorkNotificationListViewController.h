#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVTabsView.h"

namespace ui {
class ScrollView;
}
class ZQVClassInfoModel;
class ZQVNODataErrView;
class ZQVNotificationModel;
class ZQVNoificationReceiveTableViewCell;

// "作业通知": the homework notices the parent received, ten a page, oldest at the top and scrolled to
// the newest; a pull down adds the next older page above. With two or more classes among the
// children a tab strip offers "全部" and each class; the pager holds one page per tab. Opening it
// marks every homework notice read, here and on the server. A notice about one of the children
// switches to that child's homework; the sender's avatar opens the sender's card.
class ZQVHomeWorkNotificationListViewController : public BaseTableViewController, public ZQVTabsViewDelegate {
 public:
  static constexpr const char* kNewNoticesNotification = "MSG_NOTIFICATIONLISTSHOWVIEW";
  static constexpr const char* kEmptyText = "这里什么都没有...";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void addNoContentView(const std::string& title) override;
  void rightItemAction() override {}
  void leftBackNavBar() override;
  void tableviewShow() override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void scrollViewDidEndDeceleratingSubView(ui::ScrollView& scrollView) override;
  void refreshLoad() override;

  void isClickItem(std::int64_t index, const std::string& title) override;
  void allUnreadCount(std::int32_t) override {}

  void createTabsSlideView();
  void createPageScrollView();
  void readDB();
  void reReadDB();
  void goListBot();
  void reLoadNotification();
  void onClickAvatar(ZQVNoificationReceiveTableViewCell& cell);
  void timeReadDb() { readDB(); }
  void requestWithMsgList();

  // The distinct classes of the children (first occurrence of an id kept), by name.
  static std::vector<std::shared_ptr<ZQVClassInfoModel>> classesOfChildren();

  const std::vector<std::shared_ptr<ZQVNotificationModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<ZQVTabsSlideView>& tabsSlideView() const { return tabsSlideView_; }
  const std::vector<std::shared_ptr<ZQVClassInfoModel>>& classArr() const { return classArr_; }
  const std::shared_ptr<ZQVClassInfoModel>& classModel() const { return classModel_; }
  const std::shared_ptr<ZQVNODataErrView>& emptyView() const { return emptyView_; }

 private:
  std::vector<std::shared_ptr<ZQVNotificationModel>> readPage(long start) const;
  double tableHeight() const;
  std::vector<std::shared_ptr<ZQVNotificationModel>> dataSource_;
  std::shared_ptr<ui::ScrollView> pageScrollView_;
  std::shared_ptr<ZQVTabsSlideView> tabsSlideView_;
  std::vector<std::shared_ptr<ZQVClassInfoModel>> classArr_;
  std::shared_ptr<ZQVClassInfoModel> classModel_;
  std::shared_ptr<ZQVNODataErrView> emptyView_;
};
