/*
 * Keeps one process-wide application object and turns platform events into delegate calls,
 * notifications and recorded results. Life-cycle moves set the new state before telling the
 * delegate, so a callback reads the state it is being told about. Remote registration and
 * scheduled local notifications run as main loop tasks that hold the application weakly, so a task
 * that outlives it does nothing. The status bar queries walk from the key window's root through
 * presented screens and containers. URL openers live in function statics rather than in the
 * application, so resetShared() leaves them set.
 */
#include "ui/Application.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "sys/UrlScheme.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/WebURLOpener.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Returned by reference so that shared() fills and resetShared() empties the same pointer.
std::shared_ptr<Application>& applicationSlot() {
  static std::shared_ptr<Application> app;
  return app;
}
}  // namespace

Application::Application() = default;

std::shared_ptr<Application> Application::shared() {
  auto& app = applicationSlot();
  // The constructor is private, so std::make_shared could not reach it.
  if (!app) app.reset(new Application());
  return app;
}

void Application::resetShared() {
  if (auto& app = applicationSlot()) {
    // Scheduled tasks sit in the main loop, not in the application, so they are taken out there
    // before the list holding their ids goes.
    for (auto& s : app->scheduled_) sys::MainLoop::shared().cancel(s.task);
  }
  applicationSlot().reset();
}

Application::InteractionHold::InteractionHold() : app_(shared()) {
  shared()->beginIgnoringInteractionEvents();
  if (auto window = Window::keyWindow()) window->cancelTouches();
}

void Application::InteractionHold::release() {
  if (auto app = app_.lock()) app->endIgnoringInteractionEvents();
  // Clearing the pointer makes a second release() do nothing, so an explicit release followed by
  // the destructor counts as one end, not two.
  app_.reset();
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const sys::Json& launchOptions) {
  delegate_ = std::move(delegate);
  state_ = ApplicationState::Inactive;
  bool ok = true;
  // The delegate's answer is only passed back to the caller: on false the application still
  // becomes active.
  if (delegate_) ok = delegate_->didFinishLaunchingWithOptions(*this, launchOptions);
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  sys::NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification);
  return ok;
}

void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  // Holds the application through the delegate calls, so a delegate that calls resetShared() does
  // not destroy it midway.
  auto keep = shared();
  // An active application passes through Inactive first; one already inactive goes straight to
  // Background without a second resign call.
  if (state_ == ApplicationState::Active) {
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillResignActive(*this);
  }
  state_ = ApplicationState::Background;
  if (delegate_) delegate_->applicationDidEnterBackground(*this);
}

void Application::enterForeground() {
  if (state_ == ApplicationState::Active) return;
  auto keep = shared();
  // Only a return from Background announces the foreground; from Inactive the delegate hears just
  // that the application became active.
  if (state_ == ApplicationState::Background) {
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
  }
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->applicationDidBecomeActive(*this);
  sys::NotificationCenter::defaultCenter().post(kDidBecomeActiveNotification);
}

void Application::terminate() {
  if (delegate_) delegate_->applicationWillTerminate(*this);
}

void Application::receiveMemoryWarning() {
  if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
  if (auto w = keyWindow())
    if (auto root = w->rootViewController()) root->simulateMemoryWarning();
}

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

void Application::setApplicationIconBadgeNumber(int n) { badge_ = n < 0 ? 0 : n; }

void Application::setStatusBarHidden(bool hidden, bool) {
  statusBarHidden_ = hidden;
  View::markDisplayChanged();
}

void Application::setStatusBarStyle(int style, bool) {
  statusBarStyle_ = style;
  View::markDisplayChanged();
}

void Application::statusBarAppearanceChanged() {
  // The style comes from the top screen of the key window: the last one presented from its root,
  // unless a screen whose view was put on the window by hand (a drawer) lies above that one's.
  auto w = keyWindow();
  // With no key window or no root screen the last style stays in force.
  if (!w || !w->rootViewController()) return;
  std::vector<std::shared_ptr<ViewController>> chain{w->rootViewController()};
  while (auto presented = chain.back()->presentedViewController()) chain.push_back(presented);
  // A screen shown over full screen (an alert, a sheet) leaves the status bar to the one beneath.
  std::shared_ptr<ViewController> top = chain.front();
  // The last full-screen entry wins, and the root counts however it is presented: for root,
  // full-screen A, alert B the result is A.
  for (const auto& screen : chain)
    if (screen == chain.front() || screen->modalPresentationStyle() == ModalPresentationStyle::FullScreen) top = screen;
  const auto& onWindow = w->subviews();
  // Walks from the last subview backwards. The first visible view that has a controller decides: a
  // controller outside the chain takes over, one inside it leaves the choice above standing.
  // Hidden, fully transparent and ownerless views are passed over.
  for (auto it = onWindow.rbegin(); it != onWindow.rend(); ++it) {
    const auto& view = *it;
    if (view->isHidden() || view->alpha() <= 0) continue;
    auto owner = view->viewController();
    if (!owner) continue;
    if (std::find(chain.begin(), chain.end(), owner) == chain.end()) top = owner;
    break;
  }
  // A container on top may hand the say to a child of its own (a navigation to its top screen).
  for (int depth = 0; depth < 64; ++depth) {
    // The screen that names no child has the say; the depth limit ends the walk even if containers
    // name each other in a circle.
    auto child = top->childViewControllerForStatusBarStyle();
    if (!child) break;
    top = std::move(child);
  }
  statusBarStyle_ = int(top->preferredStatusBarStyle());
  View::markDisplayChanged();
}

bool Application::topScreenHidesStatusBar() const {
  auto w = keyWindow();
  auto screen = w ? w->rootViewController() : nullptr;
  for (int depth = 0; screen && depth < 64; ++depth) {
    // A screen shown over full screen (an alert, a sheet) leaves the status bar to the one beneath.
    std::shared_ptr<ViewController> next;
    // Runs through the whole presented chain and keeps the last full-screen screen. A hit takes
    // precedence over the container's own child, because it covers the container.
    for (auto presented = screen->presentedViewController(); presented; presented = presented->presentedViewController())
      if (presented->modalPresentationStyle() == ModalPresentationStyle::FullScreen) next = presented;
    if (!next) {
      if (auto navigation = std::dynamic_pointer_cast<NavigationController>(screen))
        next = navigation->topViewController();
      else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(screen))
        next = tabs->selectedViewController();
    }
    // Nothing lies further in, so this screen answers; a container whose child is null answers for
    // itself.
    if (!next) return screen->prefersStatusBarHidden();
    screen = next;
  }
  // Reached without a key window or root screen, or when 64 steps found no innermost screen.
  return false;
}

void Application::registerForRemoteNotifications() {
  std::weak_ptr<Application> weak = shared();
  sys::MainLoop::shared().post([weak] {
    auto app = weak.lock();
    // The delegate and the result are read when the task runs, so changes made after the
    // registration call but before then still count.
    if (!app || !app->delegate_) return;
    if (app->registrationError_) {
      app->registered_ = false;
      app->delegate_->didFailToRegisterForRemoteNotificationsWithError(*app, *app->registrationError_);
      return;
    }
    app->registered_ = true;
    // With no token set, registration still succeeds and the delegate gets 32 equal bytes.
    std::vector<std::uint8_t> token = app->token_ ? *app->token_ : std::vector<std::uint8_t>(32, 0x5a);
    app->delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*app, token);
  });
}

void Application::setRemoteRegistrationResult(std::vector<std::uint8_t> token) {
  token_ = std::move(token);
  // A stored error is checked before the token, so it has to go for the token to be delivered.
  registrationError_.reset();
}

void Application::setRemoteRegistrationFailure(sys::Error error) { registrationError_ = std::move(error); }

void Application::receiveRemoteNotification(const sys::Json& userInfo) {
  if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

void Application::deliverLocal(const LocalNotification& n) {
  // A count of 0 leaves the badge as it is, and an active application gets the number through its
  // delegate instead.
  if (n.applicationIconBadgeNumber > 0 && state_ != ApplicationState::Active) badge_ = n.applicationIconBadgeNumber;
  if (state_ == ApplicationState::Active) {
    if (delegate_) delegate_->didReceiveLocalNotification(*this, n);
  } else {
    delivered_.push_back(n);
  }
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
  // A fire date already past gives no wait: fireDate 100 at time 130 makes -30, raised to 0.
  const double wait = std::max(0.0, notification.fireDate - sys::MainLoop::shared().now());
  std::weak_ptr<Application> weak = shared();
  // The task looks itself up by its own id, which exists only once postDelayed returns. The shared
  // cell is captured empty and filled afterwards, so the task must not run before that assignment.
  auto id = std::make_shared<sys::TaskId>(0);
  *id = sys::MainLoop::shared().postDelayed(wait, [weak, id] {
    auto app = weak.lock();
    if (!app) return;
    auto it = std::find_if(app->scheduled_.begin(), app->scheduled_.end(), [&](auto& s) { return s.task == *id; });
    if (it == app->scheduled_.end()) return;
    // Copied because the erase destroys the entry. Erasing before delivery lets the delegate see a
    // list without this notification, and schedule or cancel others without disturbing this
    // lookup.
    const LocalNotification n = it->notification;
    app->scheduled_.erase(it);
    app->deliverLocal(n);
  });
  scheduled_.push_back(Scheduled{notification, *id});
}

void Application::presentLocalNotificationNow(const LocalNotification& notification) { deliverLocal(notification); }

// Removes every match, not just the first. The predicate runs in the middle of the iteration, so
// it must not schedule or cancel notifications itself.
void Application::cancelLocalNotification(const std::function<bool(const LocalNotification&)>& match) {
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (match(it->notification)) {
      sys::MainLoop::shared().cancel(it->task);
      it = scheduled_.erase(it);
    } else {
      ++it;
    }
  }
}

void Application::cancelAllLocalNotifications() {
  cancelLocalNotification([](const LocalNotification&) { return true; });
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() const {
  std::vector<LocalNotification> out;
  for (auto& s : scheduled_) out.push_back(s.notification);
  return out;
}

namespace application_detail {
std::function<void(const std::string&)>& webURLOpener() {
  static std::function<void(const std::string&)> opener;
  return opener;
}
// The opener of a call, a text or a mail: "tel" (also for "telprompt"), "sms" or "mailto".
URLOpener* openerFor(const std::string& scheme) {
  // A null result means the scheme has no slot at all; a slot whose opener was never set is a
  // non-null pointer to an empty function. Callers that open or query have to check both.
  static URLOpener tel, sms, mail;
  if (scheme == "tel" || scheme == "telprompt") return &tel;
  if (scheme == "sms") return &sms;
  if (scheme == "mailto") return &mail;
  return nullptr;
}
// Opened by the app itself: recorded (and web links also handed to the web opener).
bool opensItself(const std::string& scheme) { return scheme == "http" || scheme == "https" || scheme == "itms-services"; }

// A mail address as the mail program gets it: the addresses with the fields a person reads before
// sending (to, cc, subject, body). Any other field, such as a file to attach or a hidden copy, is
// dropped, and so is a fragment. Field names are read without case and percent-decoded, so a
// disguised name is dropped as well.
std::string mailToSend(const std::string& url) {
  const std::string mail = url.substr(0, url.find('#'));
  const std::size_t question = mail.find('?');
  std::string kept = mail.substr(0, question);
  if (question == std::string::npos) return kept;
  // The separator turns to '&' only once a field is kept, so dropped leading fields leave no gap:
  // "mailto:x?attach=f&Subject=Hi" becomes "mailto:x?Subject=Hi".
  char separator = '?';
  std::size_t start = question + 1;
  while (start <= mail.size()) {
    const std::size_t end = std::min(mail.find('&', start), mail.size());
    const std::string field = mail.substr(start, end - start);
    // A field without '=' is read as all name. Only this copy is decoded and lowercased for the
    // comparison; the kept field is appended exactly as written.
    std::string name = sys::percentDecode(field.substr(0, field.find('=')));
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name == "to" || name == "cc" || name == "subject" || name == "body") {
      kept += separator + field;
      separator = '&';
    }
    // When no '&' is left, end is the text's size, so this steps past it and ends the loop.
    start = end + 1;
  }
  return kept;
}
}  // namespace application_detail

void setWebURLOpener(std::function<void(const std::string& url)> opener) {
  application_detail::webURLOpener() = std::move(opener);
}
// These setters dereference without a check because openerFor has a slot for each of the three
// fixed names. Setting an empty function makes the scheme unopenable again.
void setTelURLOpener(URLOpener opener) { *application_detail::openerFor("tel") = std::move(opener); }
void setSmsURLOpener(URLOpener opener) { *application_detail::openerFor("sms") = std::move(opener); }
void setMailURLOpener(URLOpener opener) { *application_detail::openerFor("mailto") = std::move(opener); }

bool Application::canOpenURL(const std::string& url) const {
  const auto scheme = sys::urlScheme(url);
  if (application_detail::opensItself(scheme)) return true;
  const URLOpener* opener = application_detail::openerFor(scheme);
  return opener && *opener;
}

bool Application::openURL(const std::string& url) {
  const auto scheme = sys::urlScheme(url);
  if (application_detail::opensItself(scheme)) {
    opened_.push_back(url);
    // The link is recorded before the opener runs, and the result is true whether or not an opener
    // is set.
    if (scheme != "itms-services" && application_detail::webURLOpener()) application_detail::webURLOpener()(url);
    return true;
  }
  const URLOpener* opener = application_detail::openerFor(scheme);
  // A copy: the opener may set openers itself.
  const URLOpener open = opener ? *opener : nullptr;
  const std::string address = scheme == "mailto" ? application_detail::mailToSend(url) : url;
  // A refused address is not recorded; an accepted mail is recorded in its filtered form, as the
  // opener got it.
  if (!open || !open(address)) return false;
  opened_.push_back(address);
  return true;
}

unsigned Application::supportedInterfaceOrientationsForWindow(Window& window) {
  // A delegate that gives no answer is treated like no delegate: portrait only.
  if (delegate_)
    if (auto answer = delegate_->supportedInterfaceOrientationsForWindow(*this, window)) return *answer;
  return InterfaceOrientationMask::Portrait;
}

}  // namespace ui
