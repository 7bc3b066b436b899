#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "kits/ChatDelegate.h"
#include "messaging/ChatListCell.h"
#include "notices/NoticesHooks.h"

namespace kits {
class ChatConversation;
}
namespace ui {
class NavigationController;
}
class ZQVNONewWorkTopView;
class ChatViewController;

// The home-school tab's list: the messaging kit's conversations beside fixed rows for group
// applications, friend requests, each kind of notice, activities and the study feed, newest first,
// each with its unread badge. Every rebuild posts the unread total for the tab's badge.
class ChatListViewController : public BaseTableViewController,
                               public ZQVHomeSchoolChatList,
                               public kits::ChatDelegate,
                               public ZQVChatAsyncBlockRequestDelegate,
                               public ZQVChatAddFriendDBDelegate,
                               public ZQVChatAddGroupDBDelegate,
                               public ui::SwipeTableViewCellDelegate {
 public:
  static constexpr const char* kRefreshNotification = "RefreshWithChatListExchanged";
  static constexpr const char* kUnreadCountNotification = "unreadMessageCountExchange";
  static constexpr const char* kBackTitle = "vavo";
  static constexpr const char* kEmptyText = "这里什么都没有...";
  static constexpr const char* kStudyFeedPlaceholder = "孩子在岚舟网的学习尽在掌握。";
  static constexpr long kDeleteTag = 1;

  static std::shared_ptr<ChatListViewController> create();
  ~ChatListViewController() override;

  // --- The home-school tab's side ---
  std::shared_ptr<ui::View> listView() override { return view(); }
  void registerNotifications() override;
  void unregisterNotifications();
  void setParentNav(const std::shared_ptr<ui::NavigationController>& navigation) override;
  std::shared_ptr<ui::NavigationController> parentNav() const { return parentNav_.lock(); }
  void listWillAppear(bool animated) override { viewWillAppear(animated); }

  // --- The event hub's side ---
  // Asks for the rows to be rebuilt: once, on the main loop's next turn, however many ask in this
  // one. The rebuild posts the unread total, reloads the table and shows or clears the empty view.
  void refreshDataSource();
  void isConnect(bool connected);
  void networkChanged(int connectionState);

  // --- Rows ---
  // A new row list from the kit, the request and notice tables, the activity table and the study
  // feed.
  std::vector<ChatListRow> loadDataSource();
  static int dataSourceTypeWithDataSource(const ChatListRow& row);
  // The sum the tab shows for `rows`.
  long unreadTotal(const std::vector<ChatListRow>& rows) const;
  const std::vector<ChatListRow>& dataSource() const { return dataSource_; }
  void removeConversationWithChatter(const std::string& chatter, bool deleteMessages);

  // --- Screen ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void refreshLoad() override;
  void viewwillDatasource();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                         const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Opening ---
  void chatWithConversation(const std::shared_ptr<kits::ChatConversation>& conversation);
  std::shared_ptr<ChatViewController> chatToGroupWithConversation(kits::ChatConversation& conversation);
  std::shared_ptr<ChatViewController> chatToPersonWithConversation(kits::ChatConversation& conversation);
  void openKind(int kind);

  // --- Swipe ---
  void swipeTableViewCellDidTapButton(ui::SwipeTableViewCell& cell, long tag) override;
  void swipeTableViewCellWillBeginSliding(ui::SwipeTableViewCell& cell) override;
  void swipingCellActionForCell(int row, long tag);

  // --- Events ---
  void didUnreadMessagesCountChanged() override { refreshDataSource(); }
  void didUpdateGroupList(const std::vector<kits::ChatGroup>&, const std::optional<sys::Error>&) override {
    refreshDataSource();
  }
  void didFinishedReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>&) override { refreshDataSource(); }
  void asyncFetchMyGroupsListFinished(const std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>>&,
                                      const std::optional<sys::Error>&) override {
    refreshDataSource();
  }
  // The friend-request or group-application table changed, on the writing thread: the rebuild
  // runs on the main loop.
  void insertEnd() override;

  // The list's own texts of a conversation, the same as its row shows (nothing calls them).
  static std::string lastMessageTimeByConversation(kits::ChatConversation& conversation);
  static std::string subTitleMessageByConversation(kits::ChatConversation& conversation);
  static int unreadMessageCountByConversation(kits::ChatConversation& conversation);
  // Does nothing.
  void cmdAction() {}

  // --- State ---
  const std::shared_ptr<ui::View>& networkStateView() const { return networkStateView_; }
  const std::shared_ptr<ZQVNONewWorkTopView>& noNetView() const { return noNetView_; }
  static double topOffset();
  // How many rebuilds ran (each posts the total once).
  int rebuilds() const { return rebuilds_; }

 private:
  ChatListViewController();
  void reachabilityChanged(bool fromKit);
  void placeTable();
  void noContentViewShow();
  void rebuild();

  std::vector<ChatListRow> dataSource_;
  std::weak_ptr<ui::NavigationController> parentNav_;
  std::shared_ptr<ui::View> networkStateView_;
  std::shared_ptr<ZQVNONewWorkTopView> noNetView_;
  int rebuilds_ = 0;
  bool rebuildPosted_ = false;
};
