/*
 * Checks two overlays: the prompt that covers the tab roots while nobody is signed in, and the
 * card that tells a user why a login or a feature is refused. The prompt tests enter the main
 * screen through the welcome screen's start button, then change the sign-in state and compare each
 * prompt's superview with its root's view. The card test runs a table of card kinds through the
 * same steps: read the texts, tap outside, call, close. It relies on a process-wide service number
 * and telephone, which the fixture puts in place before the test and takes away after it.
 */
#include "AccountScreensFixture.h"
#include "accounts/screens/ZQVAuthenticationHintView.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "app/ZQVWelComeViewController.h"
#include "kits/Telephony.h"
#include "sys/Config.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

using sys::Json;

// The main screen entered from the welcome screen without an account.
class SignInPrompt : public AccountScreensFixture {
 protected:
  void SetUp() override {
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    ASSERT_TRUE(welcome);
    app.tap(*welcome->startBtn());
    app.runUntilIdle();
    tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    ASSERT_TRUE(tabBar);
    roots = {tabBar->homeSchoolViewCtrl(), tabBar->getLearningGardenViewController(), tabBar->autoLearningViewCtrl()};
    for (auto& root : roots) root->view();  // a tab's screen loads when it is first shown
  }
  // Keep this order the same as in roots: covered() pairs the two lists by index.
  std::vector<std::shared_ptr<ZQVPromptLoginView>> prompts() {
    return {tabBar->homeSchoolViewCtrl()->promptLoginView(), tabBar->getLearningGardenViewController()->promptLoginView(),
            tabBar->autoLearningViewCtrl()->promptLoginView()};
  }
  // Whether each tab root shows its prompt.
  std::vector<bool> covered() {
    std::vector<bool> out;
    auto held = prompts();
    // A prompt counts only while it hangs directly in its own root's view. One that was never
    // made, or was made and then taken off, gives false.
    for (std::size_t i = 0; i < roots.size(); ++i)
      out.push_back(held[i] && held[i]->superview() == roots[i]->view());
    return out;
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::vector<std::shared_ptr<BaseViewController>> roots;
};

TEST_F(SignInPrompt, CoversTheTabRootsUntilSomeoneSignsIn) {
  EXPECT_EQ(covered(), (std::vector<bool>{true, true, true}));
  auto prompt = prompts()[0];
  EXPECT_EQ(prompt->frame(), ui::Rect(0, 0, 375, 667 - 64));
  EXPECT_TRUE(shows("你还没有登录"));
  screenshot("sign-in-prompt");

  // The user data goes in before the login is announced, so the screens find a user id when they
  // react.
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", test::AppEnvironment::parent()}});
  ZQVUserInformation::loginSucceed();
  app.runUntilIdle();
  EXPECT_EQ(covered(), (std::vector<bool>{false, false, false}));

  ZQVUserInformation::outLogin();
  app.runUntilIdle();
  EXPECT_EQ(covered(), (std::vector<bool>{true, true, true}));
  // Compares pointers: the prompt held from before the sign-in must be the very object shown again
  // after signing out.
  EXPECT_EQ(prompts()[0], prompt) << "the prompt is made once";
}

TEST_F(SignInPrompt, AUserWithoutAnIdIsNotSignedIn) {
  Json user = test::AppEnvironment::parent();
  user["userId"] = "";
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", user}});
  // Posts the login notifications directly, so the empty id is all that can keep the prompts up.
  for (auto* name : ZQVUserInformation::kLoginComplete) sys::NotificationCenter::defaultCenter().post(name);
  EXPECT_EQ(covered(), (std::vector<bool>{true, true, true}));
}

TEST_F(SignInPrompt, ItsButtonPresentsTheSignInScreen) {
  app.tap(*prompts()[0]->loginButton());
  app.runUntilIdle();
  auto presented = roots[0]->presentedViewController();
  // The presenting controller may be the tab root or one of its ancestors, so the search climbs
  // from the root until one reports a presented controller.
  for (auto c = std::static_pointer_cast<ui::ViewController>(roots[0]); !presented && c; c = c->parentViewController())
    presented = c->presentedViewController();
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(presented);
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVParentLogViewController>(navigation->topViewController()));
}

class HintCard : public AccountScreensFixture {
 protected:
  void SetUp() override {
    signedIn(test::AppEnvironment::parent());
    sys::Config::set("customerServiceNumber", "4001234567");
    kits::Telephony::setShared(telephone);
  }
  // Both settings are shared by the whole process and would otherwise reach later tests.
  void TearDown() override {
    kits::Telephony::setShared(nullptr);
    sys::Config::remove("customerServiceNumber");
  }
  std::shared_ptr<kits::LocalTelephony> telephone = std::make_shared<kits::LocalTelephony>();
};

TEST_F(HintCard, EachKindSaysWhyAndClosesItself) {
  struct Case {
    const char* kind;
    std::function<std::shared_ptr<ZQVAuthenticationHintView>(std::function<void()>)> make;
    std::vector<std::string> texts;
    // Whether closing the card calls the function given to make; the address book card takes none,
    // so its lambda drops the argument and the count stays 0.
    bool runsClosure;
  };
  const Case cases[] = {
      {"disabled", ZQVAuthenticationHintView::loginStatusEnableDisable,
       {"登录失败", "你的手机号码已被禁用", "", "如有疑问，请拨打岚舟网免费电话"}, true},
      {"class", ZQVAuthenticationHintView::addClassView,
       {"你还未认证", "该学校已和岚舟网深度合作", "只有已认证的教师才可加入该校班级", "认证教师身份请拨打岚舟网免费电话"}, true},
      {"address book", [](std::function<void()>) { return ZQVAuthenticationHintView::communicationView(); },
       {"你还未认证", "为了确保教师和家长的信息安全", "我们仅向已认证的教师提供校通讯录功能", "认证教师身份请拨打岚舟网免费电话"},
       false},
  };
  for (const auto& c : cases) {
    int closed = 0;
    auto hint = c.make([&closed] { ++closed; });
    EXPECT_EQ(hint->superview(), app.windowPtr()) << c.kind;
    EXPECT_EQ((std::vector<std::string>{hint->titleLabel()->text(), hint->content1Label()->text(),
                                        hint->content2Label()->text(), hint->content3Label()->text()}),
              c.texts)
        << c.kind;
    EXPECT_EQ(hint->telButton()->currentTitle(), "4001234567") << c.kind;
    // Only the "disabled" case has an empty third text, so the 21-point height is checked for that
    // card alone.
    if (c.texts[2].empty()) {
      EXPECT_EQ(hint->content2Label()->frame().height(), 21.0) << "an empty line keeps its room";
    }
    // The band starts 24 points below the second line on this screen.
    EXPECT_DOUBLE_EQ(hint->band()->frame().y(), hint->content2Label()->frame().maxY() + 24) << c.kind;
    if (c.texts[0] == "登录失败") {
      screenshot("hint-disabled");
    }

    app.tapAt({10, 10});  // the dimmed area
    EXPECT_EQ(hint->superview(), app.windowPtr()) << c.kind;
    app.tap(*hint->telButton());
    app.runUntilIdle();
    EXPECT_EQ(hint->superview(), app.windowPtr()) << "a call leaves the card";
    EXPECT_EQ(telephone->openedURLs(), std::vector<std::string>{"tel:4001234567"}) << c.kind;
    // The telephone keeps a list of opened addresses. A new one per case lets the next card be
    // compared with exactly one call.
    telephone = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephone);

    app.tap(*hint->closeButton());
    EXPECT_EQ(hint->superview(), nullptr) << c.kind;
    EXPECT_EQ(closed, c.runsClosure ? 1 : 0) << c.kind;
  }
}

}  // namespace
