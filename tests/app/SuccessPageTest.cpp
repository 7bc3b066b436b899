#include <filesystem>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "ShellFixture.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {

using sys::Json;

// The success page pushed over the welcome screen (the road began outside the main screen) or over
// the main screen.
class SuccessPage : public ShellFixture {
 protected:
  // Signs `user` in (in memory and stored) and pushes a page onto the current root navigation.
  std::shared_ptr<ZQVRegisterFinishViewController> open(int type, int pageType, const Json& user) {
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", user}});
    ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", user}});
    auto page = std::make_shared<ZQVRegisterFinishViewController>();
    page->setType(type);
    page->setPageType(pageType);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
    navigation->pushViewController(page, false);
    app.clearPosted();
    return page;
  }
  static Json child(const std::string& id, bool inClass) {
    Json c = test::AppEnvironment::student(id);
    if (!inClass) c["classes"] = Json::array();
    return c;
  }
};

TEST_F(SuccessPage, EachTypeShowsItsTitleButtonAndFooter) {
  launchAndWait();
  struct Case {
    int type;
    const char* title;
    const char* button;
    bool footer;
  };
  const Case cases[] = {{0, "注册成功", "去班级群聊聊", false},
                        {1, "注册成功", "立即加入班级", true},
                        {2, "加入班级", "立即加入班级", true},
                        {3, "关联孩子班级成功", "关联孩子成功", false}};
  for (const auto& c : cases) {
    auto page = open(c.type, 1, test::AppEnvironment::parent());
    EXPECT_EQ(page->titleLabel()->text(), c.title);
    EXPECT_EQ(page->mainButton()->currentTitle(), c.button);
    EXPECT_EQ(test::UiEnvironment::isShown(*page->footerButton()), c.footer) << c.type;
    EXPECT_EQ(page->mainButton()->frame().y(), 667 - (c.footer ? 158 : 138));
    EXPECT_EQ(page->textLabel()->attributedText()->string().empty(), c.type == 3);
    EXPECT_TRUE(page->navigationItem()->hidesBackButton()) << "no way back from the end of a road";
    EXPECT_FALSE(page->navigationItem()->leftBarButtonItem());
    // Each kind's picture stays beside the test binary for a person to look at.
    const auto shot = std::filesystem::current_path() / "screenshots" / "success" /
                      ("type-" + std::to_string(c.type) + ".png");
    std::filesystem::create_directories(shot.parent_path());
    EXPECT_TRUE(app.screenshot(shot));
    page->navigationController()->popViewControllerAnimated(false);
  }
}

// The hand-over goes through what the app registers at launch, as a parent's tap does.
TEST_F(SuccessPage, JoiningAClassTakesTheLastChildWithoutOne) {
  launchAndWait();
  Json parent = test::AppEnvironment::parent();
  parent["genearChilds"] = Json::array({child("31", false), child("32", false), child("33", true)});
  auto page = open(1, 1, parent);
  app.tap(*page->mainButton());
  app.runUntilIdle();
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join) << "立即加入班级 leads to joining a class";
  EXPECT_EQ(join->pageType(), 1);
  ASSERT_TRUE(join->childModel());
  EXPECT_EQ(str(join->childModel()->userId), "32");
  EXPECT_TRUE(app.findByText("加入班级")) << "its title is drawn";
  app.advance(ui::ViewController::kTransitionDuration);  // slid in before the parent goes on
  // Back to where the road began: a join screen left open would leave by itself once the record
  // below no longer holds its child.
  join->navigationController()->popToRootViewControllerAnimated(false);

  parent["genearChilds"] = Json::array();
  page = open(2, 1, parent);
  app.tap(*page->mainButton());
  app.runUntilIdle();
  auto bind = topAs<ZQVAddChildViewController>();
  ASSERT_TRUE(bind) << "without children the parent binds one first";
  EXPECT_EQ(bind->pageType(), 1);
  EXPECT_TRUE(app.findByText("绑定孩子"));
}

TEST_F(SuccessPage, LeavingIntoTheAppBuildsTheMainScreen) {
  launchAndWait();
  auto page = open(0, 1, test::AppEnvironment::parent());
  app.tap(*page->mainButton());
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  EXPECT_EQ(app.postedMatching("_LOGINCOMPLETE").size(), 6u) << "the sign-in follow-ups ran";
  EXPECT_EQ(app.postedMatching("SELECTPARENTCOMMUNICATIONVIEWCTRL_BARCTRL").size(), 1u);
}

TEST_F(SuccessPage, LeavingWhileTheMainScreenExistsSelectsHomeSchoolAndPostsNothing) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  tabBar->selectZazariRchoolViewCtrl();
  auto page = open(0, 1, test::AppEnvironment::parent());
  page->popPage();
  app.runUntilIdle();
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->homeSchoolViewCtrl());
  EXPECT_EQ(ZQVTabBarCtrl::synchronizationTabBar(), tabBar) << "no second main screen";
  EXPECT_TRUE(app.postedMatching("SELECTPARENTCOMMUNICATIONVIEWCTRL_BARCTRL").empty());
}

// Inside the main screen the page goes back without the sign-in follow-ups: to the children list
// when the road passed it, whatever the page's kind, else to the main screen.
TEST_F(SuccessPage, InsideTheMainScreenItGoesBackWithoutTheFollowUps) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  const struct {
    int type;
    bool throughTheChildrenList;
  } cases[] = {{3, false}, {0, true}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.throughTheChildrenList ? ", through the list" : ""));
    std::shared_ptr<ZQVMyChildViewController> list;
    if (c.throughTheChildrenList) {
      list = std::make_shared<ZQVMyChildViewController>();
      navigation->pushViewController(list, false);
      navigation->pushViewController(std::make_shared<ZQVAddClassViewController>(), false);
    }
    auto page = open(c.type, 2, test::AppEnvironment::parent());
    app.tap(*page->mainButton());
    app.advance(1.0);
    if (list) EXPECT_EQ(topAs<ZQVMyChildViewController>(), list);
    else EXPECT_EQ(topAs<ZQVTabBarCtrl>(), tabBar);
    EXPECT_TRUE(app.postedMatching("_LOGINCOMPLETE").empty());
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(SuccessPage, LookingAroundEntersTheApp) {
  launchAndWait();
  auto page = open(2, 1, test::AppEnvironment::parent());
  app.tap(*page->footerButton());
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  auto events = app.analytics->events();
  EXPECT_NE(std::find(events.begin(), events.end(), "JLook"), events.end());
}

}  // namespace
