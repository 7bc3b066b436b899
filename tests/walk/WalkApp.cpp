#include "WalkApp.h"

#include <fstream>

#include "WalkTree.h"
#include "accounts/ZQVTimer.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "app/DemoChatSeed.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVWelComeViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "kits/ChatHub.h"
#include "net/HttpEngine.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace walk {

namespace {

// The last launch's helper in tests/app waits out the start page the same way.
void launchPastStart(test::AppEnvironment& app) {
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(3.0);
  app.runUntilIdle();
}

template <class T>
std::shared_ptr<T> topAs(ui::Window& window) {
  return std::dynamic_pointer_cast<T>(tree::topScreen(window));
}

}  // namespace

WalkApp::WalkApp(const sys::DeviceProfile& profile) : app(profile) {
  fake::FakeService::Options options;
  options.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
  demo = std::make_unique<fake::FakeService>(options);
  demo->start();
  fake::DemoAccounts::Options demoAccounts;
  demoAccounts.demoFolder = options.demoFolder;
  accounts = fake::DemoAccounts::install(*demo, demoAccounts);
  sys::Config::set("apiHost", demo->host());
  ZQVTimer::sharedZQVTimer()->resetTime();
  // The demo's messaging service as scripts/run fills it: its accounts and its history.
  const auto chat = options.demoFolder / "chat";
  std::ifstream in(chat / "accounts.json");
  for (const auto& account : sys::Json::parse(in, nullptr, false))
    app.hub->registerAccount(account.value("username", ""), account.value("password", ""));
  seedDemoChat(chat / "history.json", app.hub);
}

WalkApp::~WalkApp() {
  ZQVTimer::sharedZQVTimer()->setDelegate(nullptr);
  ZQVTimer::sharedZQVTimer()->resetTime();
  net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
}

void WalkApp::settle() {
  app.runUntilIdle();
  app.advance(0.7);
  app.runUntilIdle();
}

bool WalkApp::signedIn() const { return ZQVUserInformation::loginUser() != nullptr; }

// An alert or a sheet is up: a person answers it before reaching the drawer or the settings.
bool WalkApp::asking() {
  if (!ui::AlertView::visibleAlerts().empty()) return true;
  // A sheet, a picker or a pop-up of the app's own covers the window and takes the touches; the
  // drawer is the way to the sign-in.
  const double windowArea = app.window().bounds().width() * app.window().bounds().height();
  for (const auto& view : tree::laidOnWindow(app.window())) {
    if (!tree::shownOnWindow(*view) || !view->isUserInteractionEnabled()) continue;
    if (std::dynamic_pointer_cast<ZQVSettingTableViewController>(view->viewController())) continue;
    const auto frame = test::UiEnvironment::frameInWindow(*view).intersection(app.window().bounds());
    if (std::dynamic_pointer_cast<ui::ActionSheet>(view) || frame.width() * frame.height() >= windowArea / 2) return true;
  }
  return std::dynamic_pointer_cast<ui::AlertController>(tree::topScreen(app.window())) != nullptr;
}

void WalkApp::start(const std::string& who) {
  launchPastStart(app);
  if (who != "welcome") signIn(who, "");
}

void WalkApp::signOut() {
  if (!signedIn() || !app.delegate || asking()) return;
  app.delegate->logOutMethod();
  settle();
}

void WalkApp::signIn(const std::string& who, const std::string& number) {
  if (asking()) return;
  signOut();
  auto& window = app.window();
  std::shared_ptr<ZQVParentLogViewController> form = topAs<ZQVParentLogViewController>(window);
  if (!form) {
    if (auto welcome = topAs<ZQVWelComeViewController>(window)) {
      app.tap(*welcome->loginButton());
      settle();
    } else if (ZQVTabBarCtrl::synchronizationTabBar()) {
      ZQVSettingTableViewController::addSettingTableVIewController();
      settle();
      auto drawer = ZQVSettingTableViewController::instance();
      if (!drawer || !drawer->goLoginButton() || !test::UiEnvironment::isShown(*drawer->goLoginButton())) return;
      app.tap(*drawer->goLoginButton());
      settle();
    }
    form = topAs<ZQVParentLogViewController>(window);
  }
  if (!form) return;
  if (who == "new") {
    if (!registerFrom(number)) return;
    if (auto success = topAs<ZQVRegisterFinishViewController>(window)) {
      app.tap(*success->footerButton());
      settle();
    }
  } else {
    form->tf_Account()->setText("");
    app.tap(*form->tf_Account());
    app.type(who);
    form->tf_Secrect()->setText("");
    app.tap(*form->tf_Secrect());
    app.type("123456");
    app.tap(*form->logBtn());
    settle();
  }
  app.advance(10.0);
  app.runUntilIdle();
}

// 注册新帐号 from the sign-in form: the number and the picture's code, then the SMS code and a
// password, to the page the code step leads to; false when a step does not show.
bool WalkApp::registerFrom(const std::string& number) {
  auto& window = app.window();
  auto form = topAs<ZQVParentLogViewController>(window);
  if (!form) return false;
  app.tap(*form->registerBtn());
  settle();
  auto lookUp = topAs<ZQVGetAccountWithImageViewController>(window);
  if (!lookUp) return false;
  app.tap(*lookUp->accountTF()->contentField());
  app.type(number);
  app.tap(*lookUp->validationTF()->contentField());
  app.type("7K3p");
  app.tap(*lookUp->goNext());
  settle();
  auto step = topAs<ZQVGetAccountSecrectViewController>(window);
  if (!step || !step->passwordView()) return false;
  app.advance(3.0);
  app.tap(*step->codeTF());
  app.type("123456");
  app.tap(*step->passwordView()->passwordTF());
  app.type("abc123");
  app.tap(*step->nextBtn());
  settle();
  return true;
}

}  // namespace walk
