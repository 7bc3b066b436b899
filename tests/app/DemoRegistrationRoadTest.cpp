#include <memory>
#include <string>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVTimer.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "app/ZQVWelComeViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "settings/ZQVSettingTableViewController.h"
#include "ShellFixture.h"
#include "sys/Config.h"
#include "sys/Text.h"
#include "tools/service/DemoAccounts.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace {

using sys::Json;

constexpr const char* kNewNumber = "13712345678";
constexpr const char* kNewPassword = "abc123";

// The app against the demo service as scripts/run starts it: the data set of tools/demo, with its
// accounts made and changed as the app asks.
class DemoRegistrationRoad : public ShellFixture {
 protected:
  DemoRegistrationRoad() {
    fake::FakeService::Options options;
    options.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
    demo = std::make_unique<fake::FakeService>(options);
    EXPECT_TRUE(demo->start()) << demo->startError();
    fake::DemoAccounts::Options demoAccounts;
    demoAccounts.demoFolder = options.demoFolder;
    accounts = fake::DemoAccounts::install(*demo, demoAccounts);
    sys::Config::set("apiHost", demo->host());
    ZQVTimer::sharedZQVTimer()->resetTime();
  }
  ~DemoRegistrationRoad() override {
    ZQVTimer::sharedZQVTimer()->setDelegate(nullptr);
    ZQVTimer::sharedZQVTimer()->resetTime();
  }

  void settle() {
    app.runUntilIdle();
    app.advance(0.7);
    app.runUntilIdle();
  }
  void typeInto(ui::TextField& field, const std::string& text) {
    app.tap(field);
    app.type(text);
  }
  std::shared_ptr<ZQVLoginUserInfoModel> user() { return ZQVUserInformation::loginUser(); }

  std::unique_ptr<fake::FakeService> demo;
  std::shared_ptr<fake::DemoAccounts> accounts;
};

TEST_F(DemoRegistrationRoad, ANewNumberRegistersIsItselfAndSignsInAgainWithItsPassword) {
  launchAndWait();
  auto welcome = topAs<ZQVWelComeViewController>();
  ASSERT_TRUE(welcome);
  app.tap(*welcome->loginButton());
  auto signIn = topAs<ZQVParentLogViewController>();
  ASSERT_TRUE(signIn);

  // 注册新帐号: the number and the picture's code, then the SMS code and a password.
  app.tap(*signIn->registerBtn());
  settle();
  auto lookUp = topAs<ZQVGetAccountWithImageViewController>();
  ASSERT_TRUE(lookUp);
  typeInto(*lookUp->accountTF()->contentField(), kNewNumber);
  typeInto(*lookUp->validationTF()->contentField(), "7K3p");
  app.tap(*lookUp->goNext());
  settle();
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step) << "the demo's picture code is taken";
  app.advance(3.0);
  typeInto(*step->codeTF(), "123456");
  ASSERT_TRUE(step->passwordView());
  typeInto(*step->passwordView()->passwordTF(), kNewPassword);
  app.tap(*step->nextBtn());
  settle();
  auto success = topAs<ZQVRegisterFinishViewController>();
  ASSERT_TRUE(success) << "a new user without children";
  EXPECT_EQ(success->type(), 1);
  const auto account = accounts->account(kNewNumber);
  ASSERT_TRUE(account);
  const std::string userId = account->value("userId", "");

  // "先随便看看 >>" into the main screen, as the new parent and nobody else.
  app.tap(*success->footerButton());
  settle();
  app.advance(5.0);
  app.runUntilIdle();
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(tabBar);
  EXPECT_EQ(top(), tabBar);
  ASSERT_TRUE(user()) << "still signed in after the record's refresh";
  EXPECT_EQ(str(user()->userId), userId);
  EXPECT_NE(userId, "20009");
  EXPECT_EQ(str(user()->mobile), kNewNumber);
  EXPECT_EQ(str(user()->account), kNewNumber);
  EXPECT_EQ(str(user()->realName), "");
  EXPECT_TRUE(user()->genearChilds.empty());
  for (const auto& refresh : demo->requestsTo("/04/2")) EXPECT_EQ(refresh.params.value("userId", ""), userId);
  ZQVSettingTableViewController::addSettingTableVIewController();
  settle();
  auto drawer = ZQVSettingTableViewController::instance();
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->nameLabel()->text(), "请设置姓名") << "its own name, which it has not set yet";

  // Signed out, then in again from the drawer: a wrong password is refused, its own is taken.
  app.delegate->logOutMethod();
  settle();
  ASSERT_FALSE(user());
  ZQVSettingTableViewController::addSettingTableVIewController();
  settle();
  drawer = ZQVSettingTableViewController::instance();
  ASSERT_TRUE(drawer);
  app.tap(*drawer->goLoginButton());
  settle();
  auto again = presentedSignIn(tabBar);
  ASSERT_TRUE(again);
  again->tf_Account()->setText(kNewNumber);
  again->tf_Secrect()->setText("abc124");
  app.tap(*again->logBtn());
  settle();
  EXPECT_FALSE(user());
  EXPECT_TRUE(app.findByText("帐号或密码错误"));
  app.advance(3.0);
  again->tf_Secrect()->setText(kNewPassword);
  app.tap(*again->logBtn());
  settle();
  app.advance(2.0);
  app.runUntilIdle();
  ASSERT_TRUE(user());
  EXPECT_EQ(str(user()->userId), userId);
  EXPECT_EQ(str(user()->realName), "");
  EXPECT_EQ(ZQVUserDefaults::passWord().value_or(""), sys::md5Hex(kNewPassword));
}

}  // namespace
