#pragma once
#include <cstdint>
#include <memory>

#include <optional>
#include <string>
#include <vector>

#include "groups/ZQVChatManager.h"
#include "kits/ChatDelegate.h"
#include "ui/Color.h"
#include "ui/TabBarController.h"

namespace net {
class Reachability;
}
namespace sys {
class Notification;
}
namespace ui {
class View;
}
class ZQVHomeSchoolViewController;
class ZQVLearningGardenViewController;
class ZQVAutoLearningViewController;
class ZQVZazarirchoolViewCtrl;
class ZQVCommunicationViewController;
class ZQVAddBotItemViewController;

// The main screen of a signed-in parent: four tabs (home-school, homework, learning, parents'
// school) shown inside the root navigation. The newest tab bar whose view loaded is the current
// one, reachable from anywhere. It carries the home-school unread badge and two red dots and
// selects tabs for other screens. It is also the one place where messaging events become app
// behaviour: badges, sound and vibration, local notifications, commands handed on, forced sign-out.
class ZQVTabBarCtrl : public ui::TabBarController,
                      public kits::ChatDelegate,
                      public ZQVChatManagerWithApplyGroupDelegate {
 public:
  static constexpr double kDotSize = 8;
  static constexpr double kHomeworkDotFactor = 0.41;
  static constexpr double kDiscoveryDotFactor = 0.9;

  // A tab bar; its tabs are built when its view loads.
  static std::shared_ptr<ZQVTabBarCtrl> create();
  ~ZQVTabBarCtrl() override;
  // The main tab bar whose view loaded last; null before the first.
  static std::shared_ptr<ZQVTabBarCtrl> synchronizationTabBar();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- Selecting tabs ---
  // Pops the root navigation to the tab bar and selects the home-school tab, unless it is selected.
  void selectHomeSchoolViewCtrl();
  void selectLearningGardenViewCtrl();
  void selectZazariRchoolViewCtrl();
  // The contacts tab is never installed, so this changes nothing.
  void selectCommunicationViewCtrl();
  bool selectpageIsViewCtrl(const std::shared_ptr<ui::ViewController>& screen) const;
  void popAllPageToRoot();
  void setSelectedIndex(std::size_t index) override;
  std::size_t selectItem_old() const { return selectItemOld_; }
  // The main screen turns with the phone; its tabs stay upright.
  bool shouldAutorotate() const override { return true; }
  unsigned supportedInterfaceOrientations() const override;

  // --- Roots ---
  const std::shared_ptr<ZQVHomeSchoolViewController>& homeSchoolViewCtrl() const { return homeSchool_; }
  const std::shared_ptr<ZQVLearningGardenViewController>& getLearningGardenViewController() const {
    return learningGarden_;
  }
  const std::shared_ptr<ZQVAutoLearningViewController>& autoLearningViewCtrl() const { return autoLearning_; }
  const std::shared_ptr<ZQVZazarirchoolViewCtrl>& parentschoolViewCtrl() const { return parentSchool_; }
  // The contacts tab's root: its builder is never run, so the bar has no contacts tab.
  const std::shared_ptr<ZQVCommunicationViewController>& getCommunicationViewController() const {
    return communicationViewCtrl_;
  }
  void creatorCommunicationViewCtrl();
  // The "+" tab's root: its builder is never run, so the tab is never installed.
  const std::shared_ptr<ZQVAddBotItemViewController>& addViewCtrl() const { return addViewCtrl_; }
  void creatorAddViewCtrl();

  // --- Dots (on the current tab bar; nothing when there is none) ---
  static void communicationRedPointShow(bool show);
  static void discoveryRedPointShow(bool show);
  const std::shared_ptr<ui::View>& communicationRedPoint() const { return communicationRedPoint_; }
  const std::shared_ptr<ui::View>& discoveryRedPoint() const { return discoveryRedPoint_; }

  // --- Badges ---
  // 100 and more: "99+"; 1 to 99: the number; 0 or less: no badge. Only while signed in.
  void setHomeSchoolUnreadCount(std::int32_t count);
  // Unread conversations plus the notice kinds shown in the conversation list and activities.
  void setupUnreadMessageCount();
  void unreadMessageCountExchange(const sys::Notification& notification);
  // Takes the badge off the home-school and settings roots.
  void removeBageValue();
  // Nothing is counted for these in this app; their notifications stay observed for their posters.
  void noticeBadgeValue(const sys::Notification& notification);
  void noticeAddBadgeValue(const sys::Notification& notification);
  void noticeCutBadgeValue(const sys::Notification& notification);
  void setupUntreatedApplyCount();
  void jumpToChatList();
  // A reachability monitor slot; nothing sets it.
  std::shared_ptr<net::Reachability> hostReach;

  // Unread count of the conversation list's notice rows and activities, for the icon badge too.
  static int noticeUnreadCount();

  // --- Messaging events ---
  // Seconds that must pass between two new-message sounds or vibrations.
  static constexpr double kSoundInterval = 3.0;
  static constexpr long kOtherDeviceAlertTag = 100;
  static constexpr long kRemovedAlertTag = 101;

  void didReceiveMessage(const kits::ChatMessagePtr& message) override;
  void didReceiveCmdMessage(const kits::ChatMessagePtr& message) override;
  void didReceiveOfflineCmdMessages(const std::vector<kits::ChatMessagePtr>& messages) override;
  void didUnreadMessagesCountChanged() override;
  void didFinishedReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>& messages) override;
  void didLoginFromOtherDevice() override;
  void didRemovedFromServer() override;
  // Reconnecting (and its end) takes any wait overlay off the main screen.
  void willAutoReconnect() override;
  void didAutoReconnectFinishedWithError(const std::optional<sys::Error>& error) override;
  // Nothing to do: the friend tables follow the single friend events.
  void didUpdateBuddyList(const std::vector<std::string>& buddies, const std::vector<std::string>& changed,
                          bool isAdd) override;
  // Not registered for anything: the connection's state follows the reachability monitor
  // (Connected when the internet can be reached).
  void reachabilityChanged(const sys::Notification& notification);
  void hideHud();

  // Friend events. The user name is the kit's: a person looked up for it is stored only when the
  // service answers for that same person.
  void didReceiveBuddyRequest(const std::string& username, const std::string& message,
                              const std::string& requestId) override;
  void didRemovedByBuddy(const std::string& username) override;
  void didAcceptedByBuddy(const std::string& username) override;
  void didRejectedByBuddy(const std::string& username) override;
  void didAcceptBuddySucceed(const std::string& username) override;

  // Answers to group applications.
  void didReceiveGroupApplyAgreeWithAddGroupResult(const ZQVChatAddGroupsModel& record) override;
  void didReceiveGroupApplyDisagreeWithAddGroupResult(const ZQVChatAddGroupsModel& record) override;

  // Whether a group's message may sound and notify: not ignored, and outside the quiet hours.
  bool needShowNotification(const std::string& groupId) const;
  void playSoundAndVibration();
  void showNotificationWithMessage(const kits::ChatMessage& message);
  void didReceiveCustomCmdMessage(const kits::ChatMessage& message);
  // The connection's state as last heard (the conversation list follows it once it exists).
  std::optional<kits::ConnectionState> connectionState() const { return connectionState_; }
  void didConnectionStateChanged(kits::ConnectionState state) override;
  void didUpdateConversationList(const std::vector<std::shared_ptr<kits::ChatConversation>>& conversations) override;
  void didLoginWithInfo(const std::optional<kits::ChatLoginInfo>& info, const std::optional<sys::Error>& error) override;
  std::optional<double> lastPlaySoundDate() const { return lastPlaySoundDate_; }

 private:
  void initCutomBar();
  void observe(const char* name, void (ZQVTabBarCtrl::*handler)());
  std::shared_ptr<ui::View> dot(std::shared_ptr<ui::View>& slot, double factor, const ui::Color& color);

  std::shared_ptr<ZQVHomeSchoolViewController> homeSchool_;
  std::shared_ptr<ZQVLearningGardenViewController> learningGarden_;
  std::shared_ptr<ZQVAutoLearningViewController> autoLearning_;
  std::shared_ptr<ZQVZazarirchoolViewCtrl> parentSchool_;
  std::shared_ptr<ZQVCommunicationViewController> communicationViewCtrl_;
  std::shared_ptr<ZQVAddBotItemViewController> addViewCtrl_;
  std::shared_ptr<ui::View> communicationRedPoint_;
  std::shared_ptr<ui::View> discoveryRedPoint_;
  std::optional<kits::ConnectionState> connectionState_;
  void registerNotifications();
  void showForcedSignOutAlert(const std::string& message, long tag);
  // Looks the person up and, when the service answers for that very person, stores them with
  // `status` in the friend requests (and, for a new friend, in the contacts); a request stored so
  // is remembered as taken in by its id (`requestId`, none for an answer).
  void storeFriendEvent(const std::string& username, const std::string& status, const std::string& reason,
                        bool isFriend, const std::string& requestId = "");

  std::size_t selectItemOld_ = 0;
  std::optional<double> lastPlaySoundDate_;
};
