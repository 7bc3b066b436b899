#pragma once
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ShellFixture.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVTimer.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "app/DemoChatSeed.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVWelComeViewController.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "foundation/BaseViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "messaging/ChatViewController.h"
#include "kits/ChatHub.h"
#include "net/HttpEngine.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "tools/service/DemoAccounts.h"
#include "tools/service/FakeService.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

// The app against the demo service as scripts/run starts it: the data set of tools/demo, with its
// accounts made and changed as the app asks.
class DemoServiceRoad : public ShellFixture {
 protected:
  static constexpr const char* kNewNumber = "13712345678";
  static constexpr const char* kNewPassword = "abc123";

  DemoServiceRoad() : DemoServiceRoad(sys::DeviceProfile::iPhone6()) {}
  // The same on that phone's screen.
  explicit DemoServiceRoad(const sys::DeviceProfile& phone) : ShellFixture(phone) {
    startDemo(test::Environment::sourceDir() / "tools" / "demo");
    ZQVTimer::sharedZQVTimer()->resetTime();
  }
  // The demo service on the data of `folder`, its accounts kept as state, and the app pointed at
  // it. It keeps the main loop's clock, the app's: its time passes as the test moves the clock, so a
  // deadline passes while the app runs, as it would against the real service.
  void startDemo(const std::filesystem::path& folder) {
    accounts.reset();
    demo.reset();
    const auto loopClock = [] { return static_cast<std::time_t>(sys::now()); };
    fake::FakeService::Options options;
    options.demoFolder = folder;
    options.now = loopClock;
    demo = std::make_unique<fake::FakeService>(options);
    EXPECT_TRUE(demo->start()) << demo->startError();
    fake::DemoAccounts::Options demoAccounts;
    demoAccounts.demoFolder = folder;
    demoAccounts.now = loopClock;
    accounts = fake::DemoAccounts::install(*demo, demoAccounts);
    sys::Config::set("apiHost", demo->host());
  }
  ~DemoServiceRoad() override {
    ZQVTimer::sharedZQVTimer()->setDelegate(nullptr);
    ZQVTimer::sharedZQVTimer()->resetTime();
    net::HttpEngine::closeIdleConnections();  // the service stops without waiting out its keep-alive
  }

  void settle() {
    app.runUntilIdle();
    app.advance(0.7);
    app.runUntilIdle();
  }
  // A list pulled down and let go, as a finger does to reload it, and what it started waited out.
  void pullDown(ui::TableView& table) {
    table.beginTracking();
    table.dragTo({0, 80});
    table.endDrag({0, 0});
    settle();
  }
  void typeInto(ui::TextField& field, const std::string& text) {
    app.tap(field);
    app.type(text);
  }
  std::shared_ptr<ZQVLoginUserInfoModel> user() { return ZQVUserInformation::loginUser(); }
  // Taps the label or button showing `text`; false when none shows.
  bool tapText(const std::string& text) {
    auto view = app.findByText(text);
    if (!view) return false;
    app.tap(*view);
    settle();
    return true;
  }

  // From the welcome screen through 注册新帐号: the number and the picture's code, then the SMS code
  // and a password, to the success page of a new user without children.
  std::shared_ptr<ZQVRegisterFinishViewController> registerNewNumber() {
    if (!registerNumber(kNewNumber)) return nullptr;
    return topAs<ZQVRegisterFinishViewController>();
  }
  // A first launch, through the welcome screen's "登录" to the sign-in screen.
  std::shared_ptr<ZQVParentLogViewController> signInFromWelcome() {
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    if (!welcome) return nullptr;
    app.tap(*welcome->loginButton());
    return topAs<ZQVParentLogViewController>();
  }
  // A first launch signed in from the welcome screen as a demo account, the group list and the
  // messaging login waited out; false when nobody is signed in after it.
  bool signInFromWelcomeAs(const std::string& account, const std::string& password) {
    auto signIn = signInFromWelcome();
    if (!signIn) return false;
    signInWith(*signIn, account, password);
    return user() != nullptr;
  }
  // Types `account` and `password` on the sign-in screen and taps 登录, the sign-in, the group list
  // and the messaging login waited out.
  void signInWith(ZQVParentLogViewController& screen, const std::string& account, const std::string& password) {
    screen.tf_Account()->setText(account);
    screen.tf_Secrect()->setText(password);
    app.tap(*screen.logBtn());
    settle();
    app.advance(10.0);
    app.runUntilIdle();
  }
  // The demo class group's chat (三年二班家长群) pushed on the root navigation, then its details
  // (群资料) from the chat's right item; null when they do not open.
  std::shared_ptr<ZQVChatGroupDetailViewController> openClassGroupDetails() {
    return openGroupDetails("demo-class-group", "三年二班家长群");
  }
  // The same for the group chat of that messaging id, titled `title`.
  std::shared_ptr<ZQVChatGroupDetailViewController> openGroupDetails(const std::string& imGroupId, const std::string& title) {
    auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
    if (!navigation) return nullptr;
    navigation->pushViewController(ChatViewController::initWithChatter(imGroupId, true, title), false);
    settle();
    auto groupItem = app.findByTag(BaseViewController::kRightTag);
    if (!groupItem) return nullptr;
    app.tap(*groupItem);
    settle();
    return topAs<ZQVChatGroupDetailViewController>();
  }
  // The registration's steps with `number`, up to the page the code step leads to; false when a
  // step does not show.
  bool registerNumber(const std::string& number) {
    auto signIn = signInFromWelcome();
    return signIn && registerFrom(*signIn, number);
  }
  // The same from `signIn`, wherever it was opened: the steps follow on its navigation.
  bool registerFrom(ZQVParentLogViewController& signIn, const std::string& number) {
    auto step = codeStepFrom(signIn, number);
    if (!step || !step->passwordView()) return false;
    typeInto(*step->codeTF(), "123456");
    typeInto(*step->passwordView()->passwordTF(), kNewPassword);
    app.tap(*step->nextBtn());
    settle();
    return true;
  }
  // 注册新帐号 on `signIn`: the look-up with its picture code; null when it does not show.
  std::shared_ptr<ZQVGetAccountWithImageViewController> lookUpFrom(ZQVParentLogViewController& signIn) {
    auto road = signIn.navigationController();
    if (!road) return nullptr;
    app.tap(*signIn.registerBtn());
    settle();
    return std::dynamic_pointer_cast<ZQVGetAccountWithImageViewController>(road->topViewController());
  }
  // On from the look-up with `number` and the picture's code to the SMS code and password step;
  // null when it does not show.
  std::shared_ptr<ZQVGetAccountSecrectViewController> codeStepFrom(ZQVParentLogViewController& signIn,
                                                                   const std::string& number) {
    auto lookUp = lookUpFrom(signIn);
    if (!lookUp) return nullptr;
    typeInto(*lookUp->accountTF()->contentField(), number);
    typeInto(*lookUp->validationTF()->contentField(), "7K3p");
    app.tap(*lookUp->goNext());
    settle();
    auto step = std::dynamic_pointer_cast<ZQVGetAccountSecrectViewController>(signIn.navigationController()->topViewController());
    if (step) app.advance(3.0);
    return step;
  }
  // From the new parent's success page ("先随便看看 >>") into the main screen.
  std::shared_ptr<ZQVTabBarCtrl> intoMainScreen(ZQVRegisterFinishViewController& success) {
    app.tap(*success.footerButton());
    settle();
    app.advance(5.0);
    app.runUntilIdle();
    return ZQVTabBarCtrl::synchronizationTabBar();
  }

  std::shared_ptr<ZQVSettingTableViewController> openDrawer() {
    ZQVSettingTableViewController::addSettingTableVIewController();
    settle();
    return ZQVSettingTableViewController::instance();
  }
  // Signs out, then opens the sign-in screen from the drawer's "登录/注册".
  std::shared_ptr<ZQVParentLogViewController> signOutToSignIn(const std::shared_ptr<ZQVTabBarCtrl>& tabBar) {
    app.delegate->logOutMethod();
    settle();
    if (user()) return nullptr;
    auto drawer = openDrawer();
    if (!drawer) return nullptr;
    app.tap(*drawer->goLoginButton());
    settle();
    return presentedSignIn(tabBar);
  }
  // Types the new number and `password` on the sign-in screen and taps 登录, waiting out the sign-in.
  void signInAsNewNumber(ZQVParentLogViewController& screen, const std::string& password) {
    screen.tf_Account()->setText(kNewNumber);
    screen.tf_Secrect()->setText(password);
    app.tap(*screen.logBtn());
    settle();
    app.advance(2.0);
    app.runUntilIdle();
  }

  // From 绑定孩子: 孩子没有帐号？去加入班级 → C7001 → 立即加入, to 创建孩子帐号.
  std::shared_ptr<ZQVClassCreationChildViewController> openClassCreationChild(ui::NavigationController& road,
                                                                              ZQVAddChildViewController& bind) {
    app.tap(*bind.addNewChildButton());
    settle();
    auto join = std::dynamic_pointer_cast<ZQVAddClassViewController>(road.topViewController());
    if (!join) return nullptr;
    typeInto(*join->classIdView()->contentField(), "C7001");
    app.tap(*join->classIdView()->button());
    settle();
    return std::dynamic_pointer_cast<ZQVClassCreationChildViewController>(road.topViewController());
  }

  // From the new parent's success page: 立即加入班级, then on to 创建孩子帐号 as above.
  std::shared_ptr<ZQVClassCreationChildViewController> openClassCreationChild(ZQVRegisterFinishViewController& success) {
    auto road = success.navigationController();
    if (!road) return nullptr;
    app.tap(*success.mainButton());
    settle();
    auto bind = std::dynamic_pointer_cast<ZQVAddChildViewController>(road->topViewController());
    return bind ? openClassCreationChild(*road, *bind) : nullptr;
  }

  // "孩子没有帐号？去加入班级" on the bind form `bind`, the demo's class code and a child of that
  // name made in the class, the steps following on `road`: the card the road ends on; null when a
  // step does not show.
  std::shared_ptr<ZQVAddChildSucessPageVIew> makeChildInTheDemoClass(ui::NavigationController& road,
                                                                     ZQVAddChildViewController& bind,
                                                                     const std::string& name) {
    auto create = openClassCreationChild(road, bind);
    if (!create) return nullptr;
    typeInto(*create->nameView()->contentField(), name);
    app.tap(*create->submitButton());
    settle();
    auto cards = app.findAllOf<ZQVAddChildSucessPageVIew>();
    return cards.size() == 1 ? cards[0] : nullptr;
  }

  // "进入班级群" on a success card, its list's fetch waited out: the group list; null when another
  // screen is on top.
  std::shared_ptr<ZQVGroupListViewController> enterClassGroup(ZQVAddChildSucessPageVIew& card) {
    app.tap(*card.goClassButton());
    settle();
    app.advance(2.0);
    app.runUntilIdle();
    return topAs<ZQVGroupListViewController>();
  }

  // The demo's messaging service as scripts/run fills it: its accounts and its history.
  void withDemoChat() {
    const auto chat = test::Environment::sourceDir() / "tools" / "demo" / "chat";
    std::ifstream in(chat / "accounts.json");
    for (const auto& account : sys::Json::parse(in, nullptr, false))
      app.hub->registerAccount(account.value("username", ""), account.value("password", ""));
    EXPECT_FALSE(seedDemoChat(chat / "history.json", app.hub));
  }

  std::unique_ptr<fake::FakeService> demo;
  std::shared_ptr<fake::DemoAccounts> accounts;
};
