#pragma once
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

// The received notices of one kind as a column of messages, oldest at the top and newest at the
// bottom, ten at a time. When the children sit in two or more classes a strip of tabs ("全部", then
// the classes by name) narrows the list to one class; each tab is a page of a sideways pager.
// Opening marks the kind read, locally and with the service; a pull-down brings the next older
// page; a notice pulled while the list is shown is appended; a sender's avatar opens the sender's
// card. This screen shows the class notices; ZQVAllSchoolNotificationListViewController the
// all-school ones.
class ZQVNotificationListViewController : public BaseTableViewController, public ZQVTabsViewDelegate {
 public:
  using Notices = std::vector<std::shared_ptr<ZQVNotificationModel>>;
  using Classes = std::vector<std::shared_ptr<ZQVClassInfoModel>>;
  static constexpr const char* kEmptyTitle = "这里什么都没有...";
  static constexpr const char* kNetworkError = "网络异常稍后重试";

  // What sets the two lists apart.
  struct Kind {
    std::string title;
    std::string pushType;
    void (*markRead)();
    std::shared_ptr<ZQVNotificationModel> (*newest)();
    Notices (*page)(long start);
    Notices (*classPage)(const ZQVClassInfoModel& classInfo, long start);
  };
  static Kind classKind();
  static Kind allSchoolKind();

  ZQVNotificationListViewController();
  explicit ZQVNotificationListViewController(Kind kind);
  ~ZQVNotificationListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void isClickItem(std::int64_t index, const std::string& title) override;
  void allUnreadCount(std::int32_t) override {}
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void refreshLoad() override;
  void reLoadNotification();
  void onClickAvatar(ZQVNoificationReceiveTableViewCell& cell);
  void leftBackNavBar() override;
  void rightItemAction() override {}
  // Present for callers that pull and read on their own; nothing in the app calls them.
  void requestWithMsgList();
  void timeReadDb();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}

  const Kind& kind() const { return kind_; }
  const Notices& dataSource() const { return dataSource_; }
  const Classes& classArr() const { return classArr_; }
  const std::shared_ptr<ZQVClassInfoModel>& classModel() const { return classModel_; }
  const std::shared_ptr<ZQVTabsSlideView>& tabsSlideView() const { return tabsSlideView_; }
  const std::shared_ptr<ui::ScrollView>& pageScrollView() const { return pageScrollView_; }
  const std::shared_ptr<ZQVNODataErrView>& emptyView() const { return emptyView_; }
  // The classes of the signed-in user's children, each once, in plain text order of their names.
  static Classes childrenClasses();

 private:
  void buildTabs();
  void readDB();
  void reReadDB();
  Notices readPage(long start) const;
  void observeNewNotices();
  void stopObserving();
  void openSenderCard(const std::string& userId);

  Kind kind_;
  Notices dataSource_;
  Classes classArr_;
  std::shared_ptr<ZQVClassInfoModel> classModel_;
  std::shared_ptr<ZQVTabsSlideView> tabsSlideView_;
  std::shared_ptr<ui::ScrollView> pageScrollView_;
  std::shared_ptr<ZQVNODataErrView> emptyView_;
  std::shared_ptr<int> observerToken_;
};

// The all-school notices: the same list over kind "8".
class ZQVAllSchoolNotificationListViewController : public ZQVNotificationListViewController {
 public:
  ZQVAllSchoolNotificationListViewController() : ZQVNotificationListViewController(allSchoolKind()) {}
};
