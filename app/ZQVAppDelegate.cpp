/*
 * Starts the app, chooses the window's root screen and passes system, push and messaging events to
 * the parts that handle them. Launch installs the hooks through which the lower layers call back,
 * then shows the start page; startup later sets up the messaging kit and reads the stored sign-in.
 * Pushes go through notificationToPage, which opens a page at once or stores its model until the
 * main screen exists. The messaging login follows the signed-in user, retries on failure, and
 * events that come before the tab bar exists are kept for it under that user's name.
 */
#include "app/ZQVAppDelegate.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <utility>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "accounts/ZQVUserInfoDB.h"
#include "accounts/ZQVUserInformation.h"
#include "app/AppBuild.h"
#include "app/AppHooks.h"
#include "app/LoginVoradEduzRequest.h"
#include "app/UpdateVersionEngine.h"
#include "app/ZQVAnalytcs.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVStartPageViewController.h"
#include "app/ZQVTESTViewController.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVWelComeViewController.h"
#include "classes/ClassesHooks.h"
#include "classes/ZQVClassInfoDB.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatClient.h"
#include "kits/MessageComposer.h"
#include "kits/ShareKit.h"
#include "kits/Telephony.h"
#include "messaging/ChatViewController.h"
#include "messaging/MessageReadManager.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/screens/ZQVActivityNotificationDetailViewController.h"
#include "server/ServerHooks.h"
#include "server/ZQVHtmlVersionControl.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVSettingTableViewController.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "studyfeed/parentschool/ZQVDiscoveryManager.h"
#include "sys/Config.h"
#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"
#include "ui/RaisedAlerts.h"
#include "ui/TabBar.h"
#include "ui/WebURLOpener.h"
#include "ui/Window.h"

namespace {

const ui::Color kWindowGreen = ui::Color::rgb256(99, 163, 9);

std::shared_ptr<kits::ChatClient> imClient() { return kits::ChatClient::sharedInstance(); }

// A record with an empty user id counts as nobody signed in.
bool hasUserId(const std::shared_ptr<ZQVLoginUserInfoModel>& user) { return user && !str(user->userId).empty(); }

// The signed-in record, read from the stored sign-in when none is in memory yet.
std::shared_ptr<ZQVLoginUserInfoModel> signedInRecord() {
  auto user = ZQVUserInformation::synchronousInfo()->loginUserInfo();
  return user ? user : ZQVUserInformation::loginUser();
}

}  // namespace

ZQVAppDelegate::ZQVAppDelegate() = default;
ZQVAppDelegate::~ZQVAppDelegate() = default;

// Null when the application has no delegate or one of another type, so callers have to test it.
std::shared_ptr<ZQVAppDelegate> ZQVAppDelegate::shared() {
  return std::dynamic_pointer_cast<ZQVAppDelegate>(ui::Application::shared()->delegate());
}

// --- Launch ---

bool ZQVAppDelegate::didFinishLaunchingWithOptions(ui::Application& application, const sys::Json& launchOptions) {
  // The layers below reach the app shell only through these.
  std::weak_ptr<ZQVAppDelegate> weak = shared_from_this();
  // The hooks hold the delegate weakly, here and below, so installing them does not prolong its
  // life; once it is gone they do nothing.
  updateServerHooks([weak](ServerHooks& server) {
    server.logOut = [weak] {
      if (auto self = weak.lock()) self->logOutMethod();
    };
  });
  ZQVUserInformation::registerServerHooks();
  AccountsHooks accounts;
  accounts.imKitLogin = [weak] {
    if (auto self = weak.lock()) self->imKitLogin();
  };
  accounts.signedInUserChanged = [weak] {
    if (auto self = weak.lock()) self->signedInUserChanged();
  };
  accounts.queNotification = [weak] {
    if (auto self = weak.lock()) self->queNotification();
  };
  // At launch and at each sign-in the stored group table is not yet known to be the user's list;
  // it is once the service has answered it (till then the conversation list keeps the
  // conversations of groups missing from it).
  ZQVChatAsyncBlockRequest::sharedInstance()->forgetGroupListAnswer();
  accounts.signInFollowUps = [] {
    ZQVChatAsyncBlockRequest::sharedInstance()->forgetGroupListAnswer();
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
    ZQVDiscoveryManager::discoveryStatistical();
  };
  accounts.popSettingTableViewController = [] { ZQVSettingTableViewController::popSettingTableVIewController(); };
  accounts.rootNaviController = [weak]() -> std::shared_ptr<ui::ViewController> {
    auto self = weak.lock();
    return self ? self->rootNaviController() : nullptr;
  };
  accounts.creationRootNaviController = [weak] {
    if (auto self = weak.lock()) self->creationRootNaviController();
  };
  accounts.noAction = [weak] {
    if (auto self = weak.lock()) self->noAction();
  };
  accounts.selectHomeSchoolViewCtrl = [] {
    if (auto tabBar = ZQVTabBarCtrl::synchronizationTabBar()) tabBar->selectHomeSchoolViewCtrl();
  };
  // The table is moved in as a whole, so every accounts hook has to be set above this line.
  setAccountsHooks(std::move(accounts));
  registerClassesHooks();
  registerContactsHooks();
  registerFoundationHooks();
  registerSettingsHooks();
  registerAccountRoadScreens();
  registerSocialLoginCalls();
  registerNoticesHooks();
  registerHomeworkHooks();
  registerReadAlongHooks();
  registerGroupsHooks();
  registerChildrenHooks();
  registerStudyFeedHooks();
  registerEnglishHooks();
  registerMessagingHooks();
  // Calls the app opens (a web view's "tel:" and "telprompt:" among them) reach the phone's
  // telephony, texts ("sms:") its message composer.
  ui::setTelURLOpener([](const std::string& url) {
    auto phone = kits::Telephony::shared();
    return phone && phone->openURL(url);
  });
  ui::setSmsURLOpener([](const std::string& url) {
    auto composer = kits::MessageComposer::shared();
    return composer && composer->openURL(url);
  });

  // A film export that the app's end cut off left its half-written file behind.
  ChatViewController::removeLeftVideoExports();

  // Kept because startup and routeLaunchPush read the options later. Anything but an object
  // becomes an empty one, which lets routeLaunchPush search it without a test.
  launchOptions_ = launchOptions.is_object() ? launchOptions : sys::Json::object();
  application_ = ui::Application::shared();
  // The starting point for the daily check in upDatehtmlVersion.
  openAppDate_ = sys::now();
  application.setStatusBarHidden(false);
  retryCount_ = 0;
  maxRetryCount_ = kMaxRetryCount;

  // The one window; a host that made it already (a test's screen) hands it over before launch.
  if (!window_) {
    window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  }
  // Only the first root: creationRootNaviController or creationWelcomeViewController replaces it.
  window_->setRootViewController(std::make_shared<ZQVStartPageViewController>());
  window_->setBackgroundColor(kWindowGreen);
  window_->makeKeyAndVisible();

  // Asked on the loop's next turn, after the first frame (as the start page's own questions).
  sys::MainLoop::shared().post([weak] {
    if (auto self = weak.lock()) self->updateVersion();
  });
  return true;
}

void ZQVAppDelegate::updateVersion() {
  updateversion_ = UpdateVersionEngine::upDateVersionSynchronous();
  updateversion_->updateVersion([] {});
}

// The second part of the launch. It needs launchOptions_ from didFinishLaunchingWithOptions, and
// the messaging kit is registered before the stored user is looked at, because signing a student
// out below also logs the kit off.
void ZQVAppDelegate::startup() {
  auto app = ui::Application::shared();
  // Keeps the screen from dimming and locking by itself while the app is in front.
  app->setIdleTimerDisabled(true);
  ZQVAnalytcs::analytcsSynchronous();
  ZQVTESTViewController::setAppDefaultConfigsWithDeveloper();
  // Every tab bar starts dark with the green selection (the main tab bar paints its own again).
  ui::TabBar::appearance().barTintColor = ui::Color::rgb255(30, 35, 32);
  ui::TabBar::appearance().tintColor = ui::Color::rgb255(99, 170, 20);
  // Badge, sound and alert.
  app->registerUserNotificationSettings(7);
  app->registerForRemoteNotifications();
  app->setApplicationIconBadgeNumber(0);
  registerIMKitWithApplication(*app, launchOptions_);
  loadSQLiteDB();
  // Reads the stored sign-in before loginUser is asked for it.
  ZQVUserInformation::loginUserDefaultsRead();
  // The parents' app does not keep a student signed in.
  auto user = ZQVUserInformation::loginUser();
  if (user && str(user->userType) == "S") logOutMethod();
}

void ZQVAppDelegate::openDatabase() {
  ZQVUserInfoDB::create();
  ZQVClassInfoDB::create();
  ZQVSubjectInfoDB::create();
  ZQVRelationInfoDB::create();
  ZQVPhaseOfStudyingDB::create();
  ZQVGradeDB::create();
  ZQVDownLoadVoiceDB::create();
}

// --- Roots ---

void ZQVAppDelegate::creationRootNaviController() {
  // The welcome page and any earlier main screen are let go before the new one is built, so a
  // second sign-in starts with a fresh tab bar and navigation stack.
  welCome_.reset();
  if (rootNaviController_) {
    rootNaviController_->removeFromParentViewController();
    rootNaviController_.reset();
  }
  ZQVUserInformation::requestInformation();
  auto tabBar = ZQVTabBarCtrl::create();
  rootNaviController_ = std::make_shared<ZQVRootNaviController>(tabBar);
  rootNaviController_->dressNavigationBar();
  window_->setRootViewController(rootNaviController_);
  // Last, because pushInDetailViewCtrl opens nothing until rootNaviController_ is set.
  routeLaunchPush();
}

void ZQVAppDelegate::creationWelcomeViewController() {
  welCome_ = std::make_shared<ZQVWelComeViewController>();
  // This navigation controller is held by the window alone and rootNaviController_ is not touched.
  // On a first launch, an article from a push therefore stays stored instead of being opened over
  // the welcome page.
  auto navigation = std::make_shared<ZQVRootNaviController>(welCome_);
  navigation->dressNavigationBar();
  window_->setRootViewController(navigation);
  routeLaunchPush();
}

void ZQVAppDelegate::routeLaunchPush() {
  auto it = launchOptions_.find(kLaunchRemoteNotificationKey);
  // Without a launch push a null value goes on, which still clears the badge and the local
  // notifications before notificationToPage returns.
  notificationToPage(it == launchOptions_.end() ? sys::Json() : *it);
}

void ZQVAppDelegate::notificationToPage(const sys::Json& payload) {
  auto application = ui::Application::shared();
  // On iOS, a badge that changes to 0 also clears the app's delivered notifications; going through
  // 1 makes it a change even when the badge was 0 already.
  application->setApplicationIconBadgeNumber(1);
  application->setApplicationIconBadgeNumber(0);
  application->cancelAllLocalNotifications();
  if (!payload.is_object()) return;
  auto type = payload.find("noticeType");
  if (type == payload.end()) {
    // A push without a notice type belongs to the messaging kit.
    imClient()->didReceiveRemoteNotification(payload);
    goHomeSchoolPage();
    return;
  }
  const bool active = application->applicationState() == ui::ApplicationState::Active;
  // The kind may arrive as text or as a number: "3" and 3 both give 3.
  const int kind = type->is_string() ? sys::intValue(type->get<std::string>()) : sys::intValue(sys::describe(*type));
  const auto content = payload.find("contentId");
  // A missing id becomes the text "(null)", so the code below always has a string to pass on.
  const std::string contentId = content == payload.end() ? "(null)" : sys::describe(*content);
  switch (kind) {
    case 1: case 2: case 4: case 7: case 8: case 9:
      // The list is fetched in either state, but only an app that was not active moves to the
      // home-school tab; a parent using the app stays on the current screen.
      getMsgList();
      if (!active) goHomeSchoolPage();
      break;
    case 3:
      // An active app is only told through a notification that something changed. Otherwise the
      // article is stored first and opened from there, which lets it wait when the main screen is
      // not built yet.
      if (active) {
        sys::NotificationCenter::defaultCenter().post("NOTI_SUBSCRIPTIONVARIATION");
      } else {
        pushNewsModel_ = std::make_shared<ZQVNewsModel>();
        pushNewsModel_->contentId = contentId;
        pushInDetailViewCtrl();
      }
      break;
    case 6:
      if (active) {
        getActivityNotification();
      } else {
        std::weak_ptr<ZQVAppDelegate> weak = shared_from_this();
        // The notice has to be fetched by its id before it can be shown, so the page opens from
        // the reply, by which time the delegate may be gone.
        ZQVActivityNotificationListRequest::activityNotificationId(
            contentId, [weak](std::shared_ptr<ZQVActivityNotificationModel> model) {
              auto self = weak.lock();
              if (!self) return;
              self->activityNotificationModel_ = std::move(model);
              self->pushInDetailViewCtrl();
            });
      }
      break;
    case 100: logOutMethod(); break;
    default: break;  // 98 and unknown kinds: nothing
  }
}

void ZQVAppDelegate::goHomeSchoolPage() {
  std::weak_ptr<ZQVAppDelegate> weak = shared_from_this();
  // The tab bar is looked up when the second is over, not now, so a main screen built or replaced
  // in between is the one that switches.
  sys::MainLoop::shared().postDelayed(1.0, [weak] {
    if (auto self = weak.lock()) self->pushToHomeSchool();
  });
}

void ZQVAppDelegate::pushToHomeSchool() {
  if (auto tabBar = ZQVTabBarCtrl::synchronizationTabBar()) tabBar->selectHomeSchoolViewCtrl();
}

void ZQVAppDelegate::pushInDetailViewCtrl() {
  // Before the main screen exists the stored article or notice waits for the next call.
  if (!rootNaviController_) return;
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  auto selected = tabBar ? tabBar->selectedViewController() : nullptr;
  auto navigation = selected ? selected->navigationController() : nullptr;
  // A stored article goes before a stored notice. The return leaves the notice for the next call,
  // so one call pushes one page at most.
  if (pushNewsModel_) {
    auto article = NewsDetailViewCtrl::initWithContentId(sys::integerValue(pushNewsModel_->contentId));
    article->setNewsModel(pushNewsModel_);
    if (navigation) navigation->pushViewController(article, true);
    pushNewsModel_.reset();
    return;
  }
  if (activityNotificationModel_) {
    auto page = std::make_shared<ZQVActivityNotificationDetailViewController>();
    page->setActivityModel(activityNotificationModel_);
    if (navigation) navigation->pushViewController(page, true);
    activityNotificationModel_.reset();
  }
}

void ZQVShowAlertMessage(const std::string& message) {
  // This alert is not entered in accountAlerts_, so the loop in outLogin does not dismiss it: it
  // concerns the device, not the account.
  auto alert = std::make_shared<ui::AlertView>("", message, std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                               std::vector<std::string>{});
  // The device's news: it may come while the start page gives way to the main screen.
  alert->setOutlivesScreen(true);
  alert->show();
}

void ZQVAppDelegate::didBindDeviceWithError(const std::optional<sys::Error>& error) {
  if (error) ZQVShowAlertMessage("消息推送与设备绑定失败");
}

void ZQVAppDelegate::didReceiveRemoteNotification(ui::Application&, const sys::Json& userInfo) {
  notificationToPage(userInfo);
}

void ZQVAppDelegate::didReceiveLocalNotification(ui::Application& application,
                                                 const ui::LocalNotification& notification) {
  // The kit hears of the notification in either state; only the change of tab below is kept for an
  // app that is not active.
  imClient()->didReceiveLocalNotification(notification.userInfo);
  if (application.applicationState() == ui::ApplicationState::Active) return;
  auto mark = notification.userInfo.find("localNotification_PushType");
  // Only the text "1111" counts as the mark; a number 1111 does not.
  if (mark != notification.userInfo.end() && mark->is_string() && mark->get<std::string>() == "1111") {
    goHomeSchoolPage();
  }
}

// --- Notices and badge ---

void ZQVAppDelegate::queNotification() {
  getActivityNotification();
  // The activity notices are asked for in any case, the message list only for a user with an id.
  if (hasUserId(ZQVUserInformation::loginUser())) getMsgList();
}

void ZQVAppDelegate::getActivityNotification() { ZQVActivityNotificationListRequest::activityNotification(); }

void ZQVAppDelegate::getMsgList() {
  if (ZQVUserInformation::loginUser()) ZQVMessagesRequest::requestWithMsgList([] {});
}

void ZQVAppDelegate::showUnreadCount() {
  const int total = ZQVTabBarCtrl::noticeUnreadCount();
  ZQVNotificationCountToServerRequest::notificationCountToServer(std::to_string(total));
  // Unread chats count only when there are no unread notices. Three notices give a badge of 3
  // whatever the chats hold; no notices and chats with 2 and 5 unread give 7. The server is told
  // the notice count alone, 0 in the second case.
  int badge = total;
  if (total == 0) {
    for (const auto& conversation : imClient()->conversations()) badge += conversation->unreadMessagesCount();
  }
  ui::Application::shared()->setApplicationIconBadgeNumber(badge);
}

void ZQVAppDelegate::upDatehtmlVersion() {
  // No date is set until launch has got that far; before that the notices and the user's
  // information are not refreshed either.
  if (!openAppDate_) return;
  // The difference is taken in days. A return after 12 hours skips the package check, one after 48
  // hours runs it. The date moves only when the check runs, so many short visits still add up to a
  // day.
  if ((sys::now() - *openAppDate_) / 86400 > 1) {
    openAppDate_ = sys::now();
    auto packages = ZQVHtmlVersionControl::htmlVersionControlSynchronous();
    packages->comleteValBoolValue();
    packages->detectionDiscoveryPage();
  }
  queNotification();
  ZQVUserInformation::requestInformation();
}

// --- Life cycle ---

void ZQVAppDelegate::applicationWillResignActive(ui::Application&) { imClient()->applicationWillResignActive(); }

void ZQVAppDelegate::applicationDidEnterBackground(ui::Application&) {
  sys::NotificationCenter::defaultCenter().post("applicationDidEnterBackground");
  imClient()->applicationDidEnterBackground();
  // Written out now because a suspended app may be ended without another call.
  sys::UserDefaults::standard().synchronize();
  showUnreadCount();
}

void ZQVAppDelegate::applicationWillEnterForeground(ui::Application&) {
  imClient()->applicationWillEnterForeground();
  std::weak_ptr<ZQVAppDelegate> weak = shared_from_this();
  // The kit is told at once; the app's own refresh follows 0.3 seconds later, if the delegate
  // still exists.
  sys::MainLoop::shared().postDelayed(0.3, [weak] {
    if (auto self = weak.lock()) self->upDatehtmlVersion();
  });
}

void ZQVAppDelegate::applicationDidBecomeActive(ui::Application&) { imClient()->applicationDidBecomeActive(); }
void ZQVAppDelegate::applicationWillTerminate(ui::Application&) { imClient()->applicationWillTerminate(); }

void ZQVAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                      const std::vector<std::uint8_t>& token) {
  // The token as one run of hexadecimal digits, as the platform's description of it reads
  // without its angle brackets and blanks.
  const std::string text = sys::hexEncode(std::string(token.begin(), token.end()));
  imClient()->didRegisterForRemoteNotificationsWithDeviceToken(text);
  // Stored before the two requests below, which are not given the token as an argument.
  deviceToken_ = text;
  ZQVUserDefaults::setDevToken(deviceToken_);
  ZQVUserInformation::requestDeviceTokenRequest();
  LoginVoradEduzRequest::loginVoradEduz();
}

void ZQVAppDelegate::didFailToRegisterForRemoteNotificationsWithError(ui::Application&, const sys::Error& error) {
  imClient()->didFailToRegisterForRemoteNotificationsWithError(error);
  // Called on this path as well as after a successful registration, so it does not depend on
  // having a push token.
  LoginVoradEduzRequest::loginVoradEduz();
}

std::optional<bool> ZQVAppDelegate::handleOpenURL(ui::Application&, const std::string& url) {
  return kits::ShareKit::shared()->handleOpenURL(url);
}

std::optional<unsigned> ZQVAppDelegate::supportedInterfaceOrientationsForWindow(ui::Application&, ui::Window&) {
  return ui::InterfaceOrientationMask::Portrait;
}

// --- Messaging ---

void ZQVAppDelegate::registerIMKitWithApplication(ui::Application&, const sys::Json& launchOptions) {
  auto kit = imClient();
  kit->registerSDKWithAppKey(sys::Config::string("imAppKey"),
                            isInHouseBuild() ? "iOSParentProductionApp" : "iOSParentProduction",
                            {{"IMKIT_CONFIG_ENABLECONSOLELOGGER", false}});
  kit->setIsAutoFetchBuddyList(true);
  // Removed before it is added, so the delegate is registered once however often this runs. It is
  // added before the launch call below, so it can hear what the kit reports from then on.
  kit->removeDelegate(this);
  kit->addDelegate(std::static_pointer_cast<kits::ChatDelegate>(shared_from_this()));
  kit->applicationDidFinishLaunching(launchOptions);
  // The app's own store of local chat data.
  if (!chatDataStore_) {
    // A database that cannot be opened does not stop the launch: the store stays null, and the
    // next call tries again.
    try {
      chatDataStore_ = std::make_unique<SQLite::Database>((sys::Sandbox::documents() / "DarodizArezivIded.sqlite").string(),
                                                          SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const std::exception&) {
      chatDataStore_.reset();
    }
  }
}

void ZQVAppDelegate::imKitLogin() {
  auto kit = imClient();
  const auto user = signedInRecord();
  if (kit->isLoggedIn()) {
    // Logged in as whoever is signed in: nothing to do. A session of someone else (a sign-in that
    // followed another without a sign-out) gives way to the signed-in user's own.
    const auto info = kit->loginInfo();
    if (!hasUserId(user) || (info && info->username == str(user->userId))) return;
    kit->asyncLogoff(false);
  }
  if (!hasUserId(user)) return;
  // The user's own messaging secret; a user id alone is known to others and proves nothing.
  const std::string secret = str(user->imPassword);
  // Without a secret no login is attempted and no "loginStateChange" is posted, so nobody should
  // wait for one here.
  if (secret.empty()) return;
  const std::string userId = str(user->userId);
  // Retries are counted per user: the previous user's refused logins take none from the next.
  if (userId != retryUserId_) {
    retryUserId_ = userId;
    retryCount_ = 0;
  }
  std::weak_ptr<ZQVAppDelegate> weak = shared_from_this();
  kit->asyncLogin(userId, secret,
                 [weak, userId](const std::optional<kits::ChatLoginInfo>& info, const std::optional<sys::Error>& error) {
                   auto self = weak.lock();
                   if (!self) return;
                   const bool succeeded = info && !error;
                   const std::string status = succeeded ? "1" : loginStatusForError(error);
                   // The delay also spaces the retries: a failed status makes
                   // loginChangeWithStatus log in again at once, so without it refused logins
                   // would follow each other without a pause.
                   sys::MainLoop::shared().postDelayed(3.0, [weak, status, userId] {
                     // The outcome belongs to its user: once they have signed out it is neither
                     // retried nor announced, and the next user's own sign-in logs them in.
                     const auto now = signedInRecord();
                     if (!hasUserId(now) || str(now->userId) != userId) return;
                     if (auto delegate = weak.lock()) delegate->loginChangeWithStatus(status);
                   });
                   // The data import does not wait for the three seconds; only the announcement
                   // does.
                   if (succeeded) self->importDataToNewDatabase();
                 });
}

// Tells whether an event should be stored for a tab bar that does not exist yet, and prepares the
// store for it. The store belongs to one messaging user, waitingUser_: if events for A are waiting
// when one for B arrives, A's are dropped before B's is added. Callers must ask this before they
// append, as the call may clear both lists.
bool ZQVAppDelegate::keepsForTheTabBar() {
  // A tab bar that exists is a delegate of the kit and hears these itself.
  if (ZQVTabBarCtrl::synchronizationTabBar()) return false;
  const auto info = imClient()->loginInfo();
  const std::string user = info ? info->username : "";
  // With no messaging user known the event could not be assigned to anyone, so it is not kept.
  if (user.empty()) return false;
  if (user != waitingUser_) {
    waitingCommands_.clear();
    waitingFriendEvents_.clear();
  }
  waitingUser_ = user;
  return true;
}

// Compares the user the store was filled for with the kit's present one; false also when the kit
// has no login.
bool ZQVAppDelegate::waitingStoreIsTheKitUsers() const {
  const auto info = imClient()->loginInfo();
  return info && info->username == waitingUser_;
}

void ZQVAppDelegate::didReceiveOfflineCmdMessages(const std::vector<kits::ChatMessagePtr>& messages) {
  // The empty batch is tested first, so it cannot clear or rename the store through
  // keepsForTheTabBar.
  if (messages.empty() || !keepsForTheTabBar()) return;
  waitingCommands_.insert(waitingCommands_.end(), messages.begin(), messages.end());
}

void ZQVAppDelegate::didReceiveBuddyRequest(const std::string& username, const std::string& message,
                                            const std::string& requestId) {
  if (!keepsForTheTabBar()) return;
  // Friend events are stored as calls to be repeated on a delegate given later. The arguments are
  // captured as copies, since the references may end with this call. All kinds share one list,
  // which keeps the order in which they came.
  waitingFriendEvents_.push_back([username, message, requestId](kits::ChatDelegate& d) {
    d.didReceiveBuddyRequest(username, message, requestId);
  });
}

void ZQVAppDelegate::didRemovedByBuddy(const std::string& username) {
  if (!keepsForTheTabBar()) return;
  waitingFriendEvents_.push_back([username](kits::ChatDelegate& d) { d.didRemovedByBuddy(username); });
}

void ZQVAppDelegate::didAcceptedByBuddy(const std::string& username) {
  if (!keepsForTheTabBar()) return;
  waitingFriendEvents_.push_back([username](kits::ChatDelegate& d) { d.didAcceptedByBuddy(username); });
}

void ZQVAppDelegate::didRejectedByBuddy(const std::string& username) {
  if (!keepsForTheTabBar()) return;
  waitingFriendEvents_.push_back([username](kits::ChatDelegate& d) { d.didRejectedByBuddy(username); });
}

void ZQVAppDelegate::didUpdateBuddyList(const std::vector<std::string>& buddies, const std::vector<std::string>& changed,
                                        bool isAdd) {
  if (!keepsForTheTabBar()) return;
  // Both lists are copied whole, so the replay shows the buddies as they were when the event came,
  // not as they are when the tab bar takes it.
  waitingFriendEvents_.push_back(
      [buddies, changed, isAdd](kits::ChatDelegate& d) { d.didUpdateBuddyList(buddies, changed, isAdd); });
}

std::vector<kits::ChatMessagePtr> ZQVAppDelegate::takeWaitingCommands() {
  std::vector<kits::ChatMessagePtr> taken;
  // The swap empties the store even when the events turn out to be another user's, so they are
  // handed out once at most and stale ones are not found again. The user is checked here once more
  // because the kit's login may have changed since the last event was stored.
  taken.swap(waitingCommands_);
  if (!waitingStoreIsTheKitUsers()) taken.clear();
  return taken;
}

std::vector<ZQVAppDelegate::FriendEvent> ZQVAppDelegate::takeWaitingFriendEvents() {
  std::vector<FriendEvent> taken;
  // The same rule as for the commands. The taker has to call each event with the delegate that is
  // to hear it, in list order.
  taken.swap(waitingFriendEvents_);
  if (!waitingStoreIsTheKitUsers()) taken.clear();
  return taken;
}

// Turns a login error into the status text that "loginStateChange" carries: "1" stands for no
// error, "2" to "4" for the causes told apart below, "5" for any other. loginChangeWithStatus
// treats everything but "1" as a reason to try again.
std::string ZQVAppDelegate::loginStatusForError(const std::optional<sys::Error>& error) {
  if (!error) return "1";
  switch (error->code) {
    case kits::chat_error::kAuthenticationFailed: return "2";
    case kits::chat_error::kUserNotFound: return "4";
    case kits::chat_error::kServerNotReachable: return "3";
    default: return "5";
  }
}

void ZQVAppDelegate::loginChangeWithStatus(const std::string& status) {
  // The count is tested before it is raised, and with <=, so one more retry is made than the limit
  // says: a limit of 3 would allow retries at counts 0, 1, 2 and 3, and the fifth failure would be
  // announced.
  if (sys::intValue(status) != 1 && retryCount_ <= maxRetryCount_) {
    ++retryCount_;
    imKitLogin();
    // A retry ends here without a notification, so observers hear of a success or of the final
    // failure, not of the attempts between.
    return;
  }
  // The status text is the notification's object (a std::string, alive while it is delivered);
  // the details carry it too for observers that read those.
  sys::NotificationCenter::defaultCenter().post("loginStateChange", &status, sys::Json{{"status", status}});
}

void ZQVAppDelegate::importDataToNewDatabase() {
  auto kit = imClient();
  // The stored data is loaded here only when the import answers false.
  if (!kit->importDataToNewDatabase()) kit->loadDataFromDatabase();
}

void ZQVAppDelegate::imKitLogout() { imClient()->asyncLogoff(false); }

// Ends a messaging session that does not belong to the signed-in user, including when nobody is
// signed in. It does not start the new user's session; that is left to imKitLogin.
void ZQVAppDelegate::signedInUserChanged() {
  auto kit = imClient();
  const auto user = signedInRecord();
  const auto info = kit->loginInfo();
  if (info && hasUserId(user) && info->username == str(user->userId)) return;
  kit->asyncLogoff(false);
}

// --- Sign-out ---

void ZQVAppDelegate::logOutMethod() {
  // Without a user id there is no one to sign out, so the alerts, the messaging session and the
  // picture viewer are left alone.
  if (hasUserId(ZQVUserInformation::loginUser())) outLogin();
}

void ZQVAppDelegate::outLogin() {
  ZQVUserInformation::outLogin();
  // A question or notice still showing was the signed-out parent's: none is answered for them.
  ui::RaisedAlerts::takeDownScreensAlerts();
  // Alerts from showAlert outlive their screen, so they are dismissed one by one, as if cancelled.
  // The exchange empties the member before the loop, so a dismissal that leads to a new alert does
  // not change the list being walked. Alerts already gone are skipped.
  for (const auto& kept : std::exchange(accountAlerts_, {}))
    if (auto alert = kept.lock()) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
  imKitLogout();
  // The picture viewer the chats share keeps the last pictures it showed: none of them is kept for
  // whoever signs in next.
  MessageReadManager::resetShared();
  sys::NotificationCenter::defaultCenter().post("removeBageValue");
}

// --- Messaging events ---

void ZQVAppDelegate::showAlert(const std::string& title, const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  // It may come while any screen is on top, or leaving: it is the parent's, not that screen's.
  alert->setOutlivesScreen(true);
  alert->show();
  // The list holds the alerts weakly and does not keep them alive; clearing out the expired
  // entries at each new alert stops it from growing.
  std::erase_if(accountAlerts_, [](const std::weak_ptr<ui::AlertView>& kept) { return kept.expired(); });
  accountAlerts_.push_back(alert);
}

void ZQVAppDelegate::didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& groupName,
                                                const std::string& applyUsername, const std::string& reason,
                                                const std::optional<sys::Error>& error) {
  // Only a failed application is reported, so a call without an error ends here, as does one that
  // lacks the group or the applicant.
  if (groupId.empty() || applyUsername.empty() || !error) return;
  // The reason is added only when there is one: applicant "a", group "G" and reason "hi" give "a
  // 申请加入群组'G'：hi".
  const std::string application = reason.empty()
                                      ? applyUsername + " 申请加入群组'" + groupName + "'"
                                      : applyUsername + " 申请加入群组'" + groupName + "'：" + reason;
  showAlert("错误", "发送申请失败:" + application + "\n原因：" + error->localizedDescription());
}

void ZQVAppDelegate::didReceiveRejectApplyToJoinGroupFrom(const std::string&, const std::string& groupName,
                                                          const std::string& reason) {
  // A reason that was given replaces the standard sentence entirely, and the group's name is then
  // not shown.
  showAlert("申请提示", reason.empty() ? "被拒绝加入群组'" + groupName + "'" : reason);
}

void ZQVAppDelegate::groupDidLeave(const kits::ChatGroup& group, const std::string&, const std::optional<sys::Error>&) {
  auto manager = ZQVChatManager::sharedInstance();
  auto found = manager->getGroupWithIMGroupID(group.groupId);
  // The stored table is asked only when the manager does not know the group. If neither does,
  // nothing is removed, but the chat list is still told to refresh.
  if (!found) found = ZQVChatGroupListDB::loadGroupWithIMGroupID(group.groupId);
  if (found) manager->removeGroupWithGroup(*found);
  sys::NotificationCenter::defaultCenter().post("RefreshWithChatListExchanged");
}
