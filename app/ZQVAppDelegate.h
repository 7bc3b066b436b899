#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/ChatDelegate.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace ui {
class Window;
}
namespace SQLite {
class Database;
}
class UpdateVersionEngine;
struct ZQVNewsModel;
struct ZQVActivityNotificationModel;
class ZQVRootNaviController;
class ZQVWelComeViewController;

// An alert with no title, the message and one "OK" button, answered by nobody.
void ZQVShowAlertMessage(const std::string& message);

// The application's delegate and the owner of the process-wide state: the window and its root,
// the launch options, the messaging registration and login, the icon badge, the life-cycle calls
// passed on to the messaging kit, and the one sign-out the whole app uses. Main loop only.
class ZQVAppDelegate : public ui::ApplicationDelegate,
                       public kits::ChatDelegate,
                       public ui::AlertViewDelegate,
                       public std::enable_shared_from_this<ZQVAppDelegate> {
 public:
  // How many failed messaging logins of one user are retried in one run.
  static constexpr int kMaxRetryCount = 20;
  // Where a launch from a push carries the push's payload in the launch options.
  static constexpr const char* kLaunchRemoteNotificationKey = "remoteNotification";

  ZQVAppDelegate();
  ~ZQVAppDelegate() override;

  // The running application's delegate, when it is this class.
  static std::shared_ptr<ZQVAppDelegate> shared();

  // --- Life cycle ---
  bool didFinishLaunchingWithOptions(ui::Application& application, const sys::Json& launchOptions) override;
  void applicationWillResignActive(ui::Application&) override;
  void applicationDidEnterBackground(ui::Application&) override;
  void applicationWillEnterForeground(ui::Application&) override;
  void applicationDidBecomeActive(ui::Application&) override;
  void applicationWillTerminate(ui::Application&) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&, const std::vector<std::uint8_t>& token) override;
  void didFailToRegisterForRemoteNotificationsWithError(ui::Application&, const sys::Error& error) override;
  std::optional<bool> handleOpenURL(ui::Application&, const std::string& url) override;
  void didReceiveRemoteNotification(ui::Application&, const sys::Json& userInfo) override;
  void didReceiveLocalNotification(ui::Application&, const ui::LocalNotification& notification) override;
  std::optional<unsigned> supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window&) override;

  // --- Start-up and roots ---
  void startup();
  void creationRootNaviController();
  void creationWelcomeViewController();
  void noAction() { creationRootNaviController(); }
  // Routes a push by its "noticeType" (a push without one belongs to the messaging kit); also the
  // push the app was launched from. Always clears the icon badge and the scheduled notifications.
  void notificationToPage(const sys::Json& payload);
  // Selects the home-school tab a second later.
  void goHomeSchoolPage();
  void pushToHomeSchool();
  // Opens the article or activity notice a push left waiting, once the main screen exists.
  void pushInDetailViewCtrl();
  // The messaging kit could not bind this device for pushes.
  void didBindDeviceWithError(const std::optional<sys::Error>& error);
  const std::string& deviceToken() const { return deviceToken_; }
  // The article and activity notice a push asked to open, until they are opened.
  const std::shared_ptr<ZQVNewsModel>& pushNewsModel() const { return pushNewsModel_; }
  const std::shared_ptr<ZQVActivityNotificationModel>& activityNotificationModel() const {
    return activityNotificationModel_;
  }
  void loadSQLiteDB() { openDatabase(); }
  void openDatabase();
  void updateVersion();

  // --- Notices and badge ---
  void queNotification();
  void getActivityNotification();
  void getMsgList();
  void showUnreadCount();
  void upDatehtmlVersion();

  // --- Messaging ---
  void registerIMKitWithApplication(ui::Application& application, const sys::Json& launchOptions);
  void imKitLogin();
  void loginChangeWithStatus(const std::string& status);
  void importDataToNewDatabase();
  void imKitLogout();
  // The app's signed-in user changed: the kit keeps nothing of the user before (neither a session
  // nor the store it keeps while the service is out of reach) until the new user's own login.
  void signedInUserChanged();
  // The status text of a login's outcome: "1" success, "2" 1003, "4" 1004, "3" 1005, "5" others.
  static std::string loginStatusForError(const std::optional<sys::Error>& error);

  // --- Sign-out ---
  // Signs out when a user with a non-empty id is signed in.
  void logOutMethod();
  void outLogin();

  // --- Messaging events handled here ---
  void didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& groupName,
                                  const std::string& applyUsername, const std::string& reason,
                                  const std::optional<sys::Error>& error) override;
  void didReceiveRejectApplyToJoinGroupFrom(const std::string& groupId, const std::string& groupName,
                                            const std::string& reason) override;
  void groupDidLeave(const kits::ChatGroup& group, const std::string& reason,
                     const std::optional<sys::Error>& error) override;
  // Commands and friend requests that waited on the service arrive right after the messaging
  // login, which may come before the main tab bar exists (a sign-in whose main screen waits for the
  // parent): they, and the friends' answers that come meanwhile, are kept here until it registers
  // and takes them.
  void didReceiveOfflineCmdMessages(const std::vector<kits::ChatMessagePtr>& messages) override;
  void didReceiveBuddyRequest(const std::string& username, const std::string& message,
                              const std::string& requestId) override;
  void didRemovedByBuddy(const std::string& username) override;
  void didAcceptedByBuddy(const std::string& username) override;
  void didRejectedByBuddy(const std::string& username) override;
  void didUpdateBuddyList(const std::vector<std::string>& buddies, const std::vector<std::string>& changed,
                          bool isAdd) override;
  // The kept commands of the signed-in messaging user (others' are dropped); empties the store.
  std::vector<kits::ChatMessagePtr> takeWaitingCommands();
  // The kept friend events of the signed-in messaging user, in the order they came, each to be
  // told to the tab bar (others' are dropped); empties the store.
  using FriendEvent = std::function<void(kits::ChatDelegate&)>;
  std::vector<FriendEvent> takeWaitingFriendEvents();

  // --- Properties ---
  const std::shared_ptr<ui::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
  const sys::Json& launchOptions() const { return launchOptions_; }
  std::optional<double> openAppDate() const { return openAppDate_; }
  void setOpenAppDate(std::optional<double> date) { openAppDate_ = date; }
  int retryCount() const { return retryCount_; }
  int maxRetryCount() const { return maxRetryCount_; }
  const std::shared_ptr<ZQVRootNaviController>& rootNaviController() const { return rootNaviController_; }
  const std::shared_ptr<ZQVWelComeViewController>& welCome() const { return welCome_; }
  const std::shared_ptr<UpdateVersionEngine>& updateversion() const { return updateversion_; }

 private:
  // The messaging service's news for the signed-in parent: it stays whatever screens come and go,
  // and goes with a sign-out.
  void showAlert(const std::string& title, const std::string& message);
  void routeLaunchPush();

  sys::Json launchOptions_ = sys::Json::object();
  std::weak_ptr<ui::Application> application_;  // the application holds this delegate
  std::optional<double> openAppDate_;
  std::shared_ptr<ui::Window> window_;
  int retryCount_ = 0;
  int maxRetryCount_ = kMaxRetryCount;
  // The user whose messaging logins retryCount_ counts.
  std::string retryUserId_;
  std::string deviceToken_;
  std::shared_ptr<ZQVNewsModel> pushNewsModel_;
  std::shared_ptr<ZQVActivityNotificationModel> activityNotificationModel_;
  std::shared_ptr<UpdateVersionEngine> updateversion_;
  std::shared_ptr<ZQVRootNaviController> rootNaviController_;
  std::shared_ptr<ZQVWelComeViewController> welCome_;
  std::unique_ptr<SQLite::Database> chatDataStore_;
  // Whether a messaging event has to wait for the tab bar, which does not exist yet; the store is
  // then the logged-in messaging user's.
  bool keepsForTheTabBar();
  bool waitingStoreIsTheKitUsers() const;
  std::string waitingUser_;
  std::vector<kits::ChatMessagePtr> waitingCommands_;
  std::vector<FriendEvent> waitingFriendEvents_;
  std::vector<std::weak_ptr<ui::AlertView>> accountAlerts_;
};
