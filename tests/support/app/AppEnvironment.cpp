/*
 * Sets up and takes down the whole app around one test. The constructor starts the fake service,
 * points the configuration at it, installs fresh chat and analytics kits, and clears hooks and
 * shared objects. A test may then call storeSignIn to leave a user behind, and after that launch
 * to start the app. The destructor lets running work finish before it removes what that work
 * relies on.
 */
#include "support/app/AppEnvironment.h"

#include <gtest/gtest.h>

#include "accounts/AccountsHooks.h"
#include "accounts/ZQVUserInformation.h"
#include "app/UpdateVersionEngine.h"
#include "app/ZQVAnalytcs.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVUpdateView.h"
#include "kits/Analytics.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "messaging/MessageReadManager.h"
#include "net/HttpEngine.h"
#include "server/ServerHooks.h"
#include "settings/ZQVSettingTableViewController.h"
#include "server/ZQVUserDefaults.h"
#include "support/core/SharedInstances.h"
#include "sys/Config.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Application.h"
#include "ui/WebURLOpener.h"

namespace test {

namespace {
// The chat's picture browser keeps the window it first presented on and the pictures it showed.
const PutBackAfterEachTest kReadManager([] { MessageReadManager::resetShared(); });
}  // namespace

// The base class comes first, so the screen exists before anything here runs. The observer is
// added last, so notifications posted during the set-up are not recorded.
AppEnvironment::AppEnvironment(const sys::DeviceProfile& profile)
    : UiEnvironment(profile), posted_(std::make_shared<std::vector<std::string>>()) {
  sys::Config::load(sourceDir() / "config" / "settings.example.json");
  EXPECT_TRUE(service.start()) << service.startError();
  // Follows both steps above: the host is asked of the running service, and it must replace the
  // value loaded from the settings file.
  sys::Config::set("apiHost", service.host());
  // Quiet answers for what a launch asks; tests replace the ones they look at.
  for (const char* path : {"/00/14", "/01/1", "/01/1/0", "/04/2", "/001/04/10", "/001/01/1", "/001/01/2",
                           "/001/07/1", "/02/5/0", "/02/9", "/001/02/1"}) {
    service.reply(path, fake::Reply::result(1, ""));
  }
  hub = kits::ChatHub::create(root() / "hub");
  chat = kits::LocalChatClient::create(hub);
  kits::ChatClient::setSharedInstance(chat);
  analytics = std::make_shared<kits::LocalAnalytics>();
  kits::Analytics::setShared(analytics);
  setServerHooks({});
  setAccountsHooks({});
  ZQVUserInformation::resetShared();
  UpdateVersionEngine::resetShared();
  ZQVUpdateView::resetShared();
  ZQVAnalytcs::resetShared();
  ZQVSettingTableViewController::resetShared();
  // The handler keeps its own share of the list instead of this, so a notification that arrives
  // late still has somewhere to write. The empty name below subscribes to every notification.
  auto posted = posted_;
  observer_ = std::make_shared<int>(0);
  sys::NotificationCenter::defaultCenter().addObserver(
      observer_, "", [posted](const sys::Notification& n) { posted->push_back(n.name()); });
}

AppEnvironment::~AppEnvironment() {
  try {
    // Runs while the service, the kits and the shared objects are still in place, because pending
    // work may use them. An exception leaving a destructor would end the whole test program, so it
    // stops here.
    runUntilIdle();
  } catch (...) {
  }
  ZQVUserInformation::resetShared();
  UpdateVersionEngine::resetShared();
  ZQVUpdateView::resetShared();
  ZQVSettingTableViewController::resetShared();
  setServerHooks({});
  setAccountsHooks({});
  kits::ChatClient::setSharedInstance(nullptr);
  kits::Analytics::setShared(nullptr);
  ui::setTelURLOpener(nullptr);
  ui::setSmsURLOpener(nullptr);
  // The delegate gives up the window before its release, as the window belongs to the environment.
  if (delegate) delegate->setWindow(nullptr);
  delegate.reset();
  // The service's connection threads would otherwise wait out their keep-alive (a second) before
  // it can stop.
  net::HttpEngine::closeIdleConnections();
  service.stop();
}

// The child's id is the parent's with a 3 in front: parent 20001 has child 320001.
sys::Json AppEnvironment::parent(const std::string& userId) {
  return {{"userId", userId},
          {"userType", "G"},
          {"realName", "王芳"},
          {"mobile", "13800138000"},
          {"account", "wangfang"},
          {"userName", "wangfang"},
          {"password", sys::md5Hex("secret-" + userId)},
          {"imPassword", chatSecret(userId)},
          {"relation", "2"},
          {"ages", {"6-8"}},
          {"genearChilds", {student("3" + userId)}}};
}

sys::Json AppEnvironment::student(const std::string& userId) {
  return {{"userId", userId},
          {"userType", "S"},
          {"realName", "李小明"},
          {"account", "xm" + userId},
          {"relation", "2"},
          {"imPassword", chatSecret(userId)},
          {"classes", {{{"classId", "7001"}, {"className", "3班"}}}}};
}

sys::Json AppEnvironment::teacher(const std::string& userId) {
  return {{"userId", userId},
          {"userType", "T"},
          {"realName", "张老师"},
          {"mobile", "13900139000"},
          {"account", "zhanglaoshi"},
          {"userName", "zhanglaoshi"},
          {"password", sys::md5Hex("secret-" + userId)},
          {"imPassword", chatSecret(userId)},
          {"isImUser", "1"},
          {"classes", {{{"classId", "7001"}, {"className", "3班"}, {"userCount", "35"}},
                       {{"classId", "7003"}, {"className", "1班"}, {"userCount", "28"}}}}};
}

// Computed from the id alone, so the user records and the hub's account agree on the secret
// without storing it anywhere.
std::string AppEnvironment::chatSecret(const std::string& userId) { return "im-" + sys::md5Hex("vavo-" + userId); }

void AppEnvironment::storeSignIn(const sys::Json& user, const std::string& passwordMd5) {
  // Feeds the record in the form of a successful service answer, so it is stored by the app's own
  // sign-in code.
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", user}});
  ZQVUserDefaults::setUserName(user.value("account", ""));
  // Without a password, the stored one is left as it is.
  if (!passwordMd5.empty()) ZQVUserDefaults::setPassWord(passwordMd5);
  // Nothing is in memory at a new launch.
  ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
  const std::string userId = user.value("userId", "");
  // The hub gets the computed secret, not the record's imPassword, so a record with that field
  // changed no longer matches its account.
  hub->registerAccount(userId, chatSecret(userId));
}

void AppEnvironment::launch(const sys::Json& launchOptions) {
  delegate = std::make_shared<ZQVAppDelegate>();
  // Set before the launch, so the app comes up in the test's window.
  delegate->setWindow(windowPtr());
  ui::Application::shared()->launch(delegate, launchOptions);
}

std::vector<std::string> AppEnvironment::postedMatching(const std::string& suffix) const {
  std::vector<std::string> out;
  for (const auto& name : *posted_) {
    // The size check comes first because the subtraction would wrap around for a name shorter than
    // the suffix. For START_PLAY and PLAY the comparison begins at 10 - 4 = 6. An empty suffix
    // matches every name.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(name);
    }
  }
  return out;
}

}  // namespace test
