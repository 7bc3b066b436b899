#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/Responder.h"

namespace ui {

class Application;
class Window;

enum class ApplicationState { Active, Inactive, Background };

// A notification the app schedules for itself.
struct LocalNotification {
  double fireDate = 0;  // seconds since 1970 on the main loop's clock
  std::string alertBody;
  std::string alertAction;
  std::string soundName;
  int applicationIconBadgeNumber = 0;
  sys::Json userInfo = sys::Json::object();
};

// The application's delegate: every life-cycle call, with the platform's do-nothing defaults.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunchingWithOptions(Application&, const sys::Json& launchOptions) { return true; }
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
  virtual void applicationDidReceiveMemoryWarning(Application&) {}
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<std::uint8_t>& token) {}
  virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const sys::Error& error) {}
  virtual void didReceiveRemoteNotification(Application&, const sys::Json& userInfo) {}
  virtual void didReceiveLocalNotification(Application&, const LocalNotification& notification) {}
  // Answered only by delegates that handle URLs / limit orientations.
  virtual std::optional<bool> handleOpenURL(Application&, const std::string& url) { return std::nullopt; }
  virtual std::optional<unsigned> supportedInterfaceOrientationsForWindow(Application&, Window&) { return std::nullopt; }
};

// The running application: its delegate, state, icon badge, status bar and the platform services
// reached through it (notifications, opening URLs). One per process.
class Application : public Responder {
 public:
  // Posted on the default notification centre each time the app has become active, after the
  // delegate heard of it.
  static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";

  static std::shared_ptr<Application> shared();
  // Forgets everything (between tests).
  static void resetShared();

  // Starts the app: keeps the delegate, calls its launch operation, then becomes active.
  bool launch(std::shared_ptr<ApplicationDelegate> delegate, const sys::Json& launchOptions = sys::Json::object());
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

  ApplicationState applicationState() const { return state_; }
  // Life-cycle moves the platform makes (the desktop shell and tests call these).
  void enterBackground();
  void enterForeground();
  void terminate();
  void receiveMemoryWarning();

  std::shared_ptr<Window> keyWindow() const;

  int applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int n);
  bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
  void setIdleTimerDisabled(bool on) { idleTimerDisabled_ = on; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool animated = false);
  int statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(int style, bool animated = false);
  void statusBarAppearanceChanged();
  // Whether the screen the user sees (the key window's top screen, through presented screens,
  // a navigation stack's top and a tab bar's selected page) asks for no status bar.
  bool topScreenHidesStatusBar() const;
  // The windows take no new touches (nor wheel scrolls) while a begin has no matching end.
  void beginIgnoringInteractionEvents() { ++ignoring_; }
  void endIgnoringInteractionEvents() { ignoring_ = ignoring_ > 0 ? ignoring_ - 1 : 0; }
  bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }
  // One begin of ignoring touches, ended by release() or, failing that, when the hold goes: work
  // that keeps a hold in a delayed task cannot leave the application deaf when the task is dropped
  // unrun. A hold ends only on the application it began on. Beginning one cancels the key window's
  // touches in progress: a finger that went down before the transition lifts on nothing.
  class InteractionHold {
   public:
    InteractionHold();
    ~InteractionHold() { release(); }
    InteractionHold(const InteractionHold&) = delete;
    InteractionHold& operator=(const InteractionHold&) = delete;
    void release();

   private:
    std::weak_ptr<Application> app_;
  };

  // --- Remote notifications ---
  // Types: badge 1, sound 2, alert 4.
  void registerUserNotificationSettings(unsigned types) { notificationTypes_ = types; }
  unsigned notificationTypes() const { return notificationTypes_; }
  // Answers on the main loop: the delegate gets the device token, or the failure.
  void registerForRemoteNotifications();
  bool isRegisteredForRemoteNotifications() const { return registered_; }
  void unregisterForRemoteNotifications() { registered_ = false; }
  // What registration answers (set by tests and the push kit): a token, or an error.
  void setRemoteRegistrationResult(std::vector<std::uint8_t> token);
  void setRemoteRegistrationFailure(sys::Error error);
  // A push arrives (delivered to the delegate at once).
  void receiveRemoteNotification(const sys::Json& userInfo);

  // --- Local notifications ---
  void scheduleLocalNotification(const LocalNotification& notification);
  void presentLocalNotificationNow(const LocalNotification& notification);
  void cancelLocalNotification(const std::function<bool(const LocalNotification&)>& match);
  void cancelAllLocalNotifications();
  std::vector<LocalNotification> scheduledLocalNotifications() const;
  // Those that fired while the app was not active (shown to the user instead of to the app).
  const std::vector<LocalNotification>& deliveredLocalNotifications() const { return delivered_; }

  // --- URLs ---
  // Web links (http:, https:) and the in-house build's install link (itms-services:) always open:
  // they are recorded, and web links also go to the web opener where one is set. Calls (tel:,
  // telprompt:), texts (sms:) and mails (mailto:) open through their opener (ui/WebURLOpener.h)
  // and are recorded when it took them. Anything else, or a scheme without its opener, gives
  // false. Schemes are read without case.
  bool openURL(const std::string& url);
  // Whether openURL has somewhere to send `url` (an opener may still refuse it).
  bool canOpenURL(const std::string& url) const;
  const std::vector<std::string>& openedURLs() const { return opened_; }

  unsigned supportedInterfaceOrientationsForWindow(Window& window);

  std::shared_ptr<Responder> nextResponder() const override { return nullptr; }

 private:
  Application();
  struct Scheduled {
    LocalNotification notification;
    sys::TaskId task;
  };
  void deliverLocal(const LocalNotification& n);

  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  int badge_ = 0;
  bool idleTimerDisabled_ = false;
  bool statusBarHidden_ = false;
  int statusBarStyle_ = 0;
  int ignoring_ = 0;
  unsigned notificationTypes_ = 0;
  bool registered_ = false;
  std::optional<std::vector<std::uint8_t>> token_;
  std::optional<sys::Error> registrationError_;
  std::vector<Scheduled> scheduled_;
  std::vector<LocalNotification> delivered_;
  std::vector<std::string> opened_;
};

}  // namespace ui
