#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountNoResultViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVSuccessFindBackAccountTableViewCell.h"
#include "children/ZQVChildsModel.h"
#include "kits/Telephony.h"
#include "ShellFixture.h"
#include "sys/Config.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

namespace {

using sys::Json;

class NoResultPage : public ShellFixture {
 protected:
  std::shared_ptr<ui::NavigationController> rootNavigation() {
    return std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  }
};

TEST_F(NoResultPage, LookingAroundFromTheWelcomeScreenShowsTheAppSignedOut) {
  launchAndWait();
  auto page = std::make_shared<ZQVGetAccountNoResultViewController>();
  rootNavigation()->pushViewController(page, false);
  app.runUntilIdle();
  EXPECT_EQ(page->navTitle(), "无法验证身份");
  EXPECT_TRUE(page->navigationItem()->hidesBackButton());
  EXPECT_TRUE(app.findByText("你没有留下手机号码"));
  app.screenshot(app.root() / "no-result.png");

  app.tap(*page->lookArea());
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  EXPECT_EQ(ZQVUserInformation::loginUser(), nullptr);
}

TEST_F(NoResultPage, TheRecoveryLookUpEndsHereWhenTheAccountHasNoPhone) {
  launchAndWait();
  auto lookUp = std::make_shared<ZQVGetAccountWithImageViewController>();
  lookUp->setPageType(6);
  rootNavigation()->pushViewController(lookUp, false);
  lookUp->goNoResultViewController();
  app.advance(0.5);
  EXPECT_TRUE(topAs<ZQVGetAccountNoResultViewController>());
}

TEST_F(NoResultPage, LookingAroundFromAPresentedRoadClosesIt) {
  auto tabs = mainScreen();
  ASSERT_TRUE(tabs);
  auto page = std::make_shared<ZQVGetAccountNoResultViewController>();
  auto road = std::make_shared<ui::NavigationController>(page);
  app.window().rootViewController()->presentViewController(road, false);
  app.runUntilIdle();
  page->goHome();
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(app.window().rootViewController()->presentedViewController());
  EXPECT_EQ(ZQVTabBarCtrl::synchronizationTabBar(), tabs) << "the main screen as it was";
}

TEST_F(NoResultPage, TheCallButtonDialsCustomerService) {
  auto telephone = std::make_shared<kits::LocalTelephony>();
  kits::Telephony::setShared(telephone);
  launchAndWait();
  auto page = std::make_shared<ZQVGetAccountNoResultViewController>();
  rootNavigation()->pushViewController(page, false);
  ui::WebEngine::shared().reset();
  app.tap(*page->callLanzoWorkBtn());
  app.runUntilIdle();
  EXPECT_EQ(telephone->openedURLs(), std::vector<std::string>{"tel:" + sys::Config::string("customerServiceNumber")});
  EXPECT_TRUE(ui::WebEngine::shared().loads().empty()) << "the call is handed on, not loaded";
  EXPECT_EQ(topAs<ZQVGetAccountNoResultViewController>(), page);
  kits::Telephony::setShared(nullptr);
}

TEST(FoundAccountRow, TeachersAndStudentsAreNamedApart) {
  test::UiEnvironment env;
  struct Case {
    const char* userType;
    const char* name;
  };
  const Case cases[] = {{"T", "张伟老师"}, {"G", "张伟学生"}, {"S", "张伟学生"}, {"", "张伟学生"}};
  for (const auto& c : cases) {
    auto model = ZQVChildsModel::initDictionary(
        Json{{"userType", c.userType}, {"realName", "张伟"}, {"schoolName", "实验小学"}, {"headPicURL", ""}});
    ZQVSuccessFindBackAccountTableViewCell cell;
    cell.setCellInfo(*model);
    EXPECT_EQ(cell.nameLabel()->text(), c.name) << c.userType;
    EXPECT_EQ(cell.schoolLabel()->text(), "实验小学");
    env.runUntilIdle();
    EXPECT_EQ(cell.iv()->image(), ui::Image::named("chat_head_image")) << "no picture address keeps the placeholder";
  }
}

}  // namespace
