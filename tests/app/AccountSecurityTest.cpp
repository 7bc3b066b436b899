/*
 * Drives the account and security page, the two phone pages and the picture look-up page they lead
 * to, through a signed-in main screen and a fake service. A test first sets the service's reply,
 * then pushes a page on the navigation, lets the app go idle and reads the page's row models,
 * cells or the top controller. Because the service, window and navigation stack are shared within
 * a test, loops pop their pages before the next case starts.
 */
#include "AccountScreensFixture.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVBindingPhonePromptViewController.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using sys::Json;
using Rows = std::vector<std::pair<std::string, std::string>>;  // name, detail

class AccountSecurity : public AccountScreensFixture {
 protected:
  // Signing in comes first because the pushes need the main screen's navigation to exist, and the
  // requests carry the signed-in user's id.
  void SetUp() override { signedIn(test::AppEnvironment::parent()); }

  // The reply is set before the push, since the push runs the app until idle. The returned page
  // has therefore already taken in `data`.
  std::shared_ptr<ZQVAccountManageViewController> open(const Json& data) {
    app.service.reply("/04/6", fake::Reply::result(1, "", data));
    return push(std::make_shared<ZQVAccountManageViewController>());
  }
  // Reduces each row model to its name and detail, so that a whole section can be compared at
  // once, order included.
  static Rows rows(const std::vector<ZQVSettingCellShowModel>& list) {
    Rows out;
    for (const auto& row : list) out.emplace_back(row.name, row.specifier);
    return out;
  }
};

// Section 0 holds the phone and e-mail, section 1 the third-party services and section 2 the
// password row, which stays the same whatever the reply says.
TEST_F(AccountSecurity, TheSectionsFollowTheServicesFacts) {
  struct Case {
    const char* what;
    Json data;
    Rows account;
    Rows social;
  };
  // The phone row stays even without a number, with an empty detail, while an empty or absent
  // e-mail gives no row. Codes become rows in reply order: "12", "10" gives 微博 then QQ, and "11",
  // "99", "11" gives 微信 twice.
  const Case cases[] = {
      {"nothing bound", {{"mobile", "13800138000"}, {"email", ""}, {"bindings", Json::array()}},
       {{"手机号/账号", "13800138000"}}, {}},
      {"no data keys", Json::object(), {{"手机号/账号", ""}}, {}},
      {"e-mail and two services in the reply's order",
       {{"mobile", "13800138000"}, {"email", "wf@example.com"}, {"bindings", {"12", "10"}}},
       {{"手机号/账号", "13800138000"}, {"邮箱账号", "wf@example.com"}},
       {{"微博", "已绑定"}, {"QQ", "已绑定"}}},
      {"unknown codes are skipped, a repeated one shows twice",
       {{"mobile", ""}, {"bindings", {"11", "99", "11"}}},
       {{"手机号/账号", ""}},
       {{"微信", "已绑定"}, {"微信", "已绑定"}}},
  };
  for (const auto& c : cases) {
    auto screen = open(c.data);
    EXPECT_EQ(rows(screen->dataSource()), c.account) << c.what;
    EXPECT_EQ(rows(screen->dataSource1()), c.social) << c.what;
    EXPECT_EQ(rows(screen->dataSource2()), (Rows{{"岚舟网家长密码", ""}})) << c.what;
    auto& table = *screen->tableview();
    // With no service bound the header must collapse to 0 and its title must not be found;
    // otherwise it is 35 high.
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 1), c.social.empty() ? 0.0 : 35.0) << c.what;
    EXPECT_EQ(shows("第三方账户"), !c.social.empty()) << c.what;
    navigation()->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
  // The emptiness check ends the test before `back()` could be called on an empty list. The
  // parameters are compared whole, so an extra one fails as well.
  auto sent = app.requestsTo("/04/6");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().params, (Json{{"userId", "20001"}}));
}

TEST_F(AccountSecurity, AKeptReplyShowsFirstAndTheFreshOneReplacesIt) {
  auto screen = open({{"mobile", "13800138000"}});
  navigation()->popViewControllerAnimated(false);
  // The delay holds the fresh reply back long enough to see the kept one. The same page object is
  // pushed directly, because the fixture's `push` would run until idle and the first check would
  // already meet the new number.
  app.service.reply("/04/6", fake::Reply::result(1, "", {{"mobile", "13900139000"}}).delayed(0.2));
  navigation()->pushViewController(screen, false);
  EXPECT_EQ(rows(screen->dataSource()), (Rows{{"手机号/账号", "13800138000"}})) << "the kept reply, before the service answers";
  app.runUntilIdle();
  EXPECT_EQ(rows(screen->dataSource()), (Rows{{"手机号/账号", "13900139000"}}));
}

TEST_F(AccountSecurity, AFailureKeepsWhatIsShown) {
  auto screen = open({{"mobile", "13800138000"}, {"bindings", {"10"}}});
  // Status 0 with a message is the failing reply, against the 1 used for successes. Calling
  // `viewWillAppear` makes the page ask again without leaving the stack, so the QQ row from the
  // first reply must survive.
  app.service.reply("/04/6", fake::Reply::result(0, "服务繁忙"));
  screen->viewWillAppear(false);
  app.runUntilIdle();
  app.advance(0.6);
  EXPECT_TRUE(shows("服务繁忙"));
  EXPECT_EQ(rows(screen->dataSource1()), (Rows{{"QQ", "已绑定"}}));
  EXPECT_FALSE(shows("加载中...."));
}

TEST_F(AccountSecurity, OnlyThePhoneAndPasswordRowsLeadOn) {
  // The e-mail and the binding are there so that both quiet rows exist: {0, 1} is the e-mail and
  // {1, 0} is 微信.
  auto screen = open({{"mobile", "13800138000"}, {"email", "wf@example.com"}, {"bindings", {"11"}}});
  auto cell = [&](int section, int row) {
    return std::dynamic_pointer_cast<ZQVSettingTableViewCell>(screen->tableview()->cellForRowAtIndexPath({section, row}));
  };
  EXPECT_FALSE(cell(0, 0)->arrowImageView()->isHidden());
  EXPECT_TRUE(cell(0, 1)->arrowImageView()->isHidden());
  EXPECT_TRUE(cell(1, 0)->arrowImageView()->isHidden());
  EXPECT_FALSE(cell(2, 0)->arrowImageView()->isHidden());
  // Running until idle after the tap gives a wrongly started push time to land before the top page
  // is checked.
  for (ui::IndexPath quiet : {ui::IndexPath{0, 1}, ui::IndexPath{1, 0}}) {
    screen->tableview()->tapRowAtIndexPath(quiet);
    app.runUntilIdle();
    EXPECT_EQ(navigation()->topViewController(), screen);
  }
  screen->tableview()->tapRowAtIndexPath({0, 0});
  app.runUntilIdle();
  auto prompt = std::dynamic_pointer_cast<ZQVBindingPhonePromptViewController>(navigation()->topViewController());
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->phone(), "13800138000");

  // The account page has to be on top again before its password row is tapped.
  navigation()->popViewControllerAnimated(false);
  app.runUntilIdle();
  screen->tableview()->tapRowAtIndexPath({2, 0});
  app.runUntilIdle();
  auto lookUp = std::dynamic_pointer_cast<ZQVGetAccountWithImageViewController>(navigation()->topViewController());
  ASSERT_TRUE(lookUp) << "the password row leads to the reset";
  // The password row opens the look-up page with type 6 and no number, though this account has
  // one; the phone pages open it with type 3.
  EXPECT_EQ(lookUp->pageType(), 6);
  EXPECT_EQ(lookUp->phoneNumber(), "");
  // A phone change finds this page again in the stack when it is done.
  ASSERT_TRUE(accountRoadScreens().isAccountManage);
  EXPECT_TRUE(accountRoadScreens().isAccountManage(*screen));
  EXPECT_FALSE(accountRoadScreens().isAccountManage(*lookUp));
}

TEST_F(AccountSecurity, BothPhonePagesLeadToThePhoneRoad) {
  struct Case {
    std::function<std::shared_ptr<BaseViewController>()> make;
    std::function<void(BaseViewController&)> tapButton;
    const char* userType;
    const char* phone;
  };
  // Returns a factory, so each case builds its page only when its turn comes. The captured pointer
  // stays valid because the numbers are string literals.
  auto prompt = [](const char* phone) {
    return [phone] {
      auto screen = std::make_shared<ZQVBindingPhonePromptViewController>();
      screen->setPhone(phone);
      return std::static_pointer_cast<BaseViewController>(screen);
    };
  };
  // The cast is unchecked, so a case must pair this tap with a factory that makes the prompt page.
  auto tapPrompt = [this](BaseViewController& screen) {
    app.tap(*static_cast<ZQVBindingPhonePromptViewController&>(screen).bindingBut());
  };
  // The prompt hands on "G" and its own number, empty or not; the older page hands on neither.
  const Case cases[] = {
      {prompt(""), tapPrompt, "G", ""},
      {prompt("13800138000"), tapPrompt, "G", "13800138000"},
      {[] { return std::make_shared<ZQVBindingPhoneViewController>(); },
       [this](BaseViewController& screen) {
         app.tap(*static_cast<ZQVBindingPhoneViewController&>(screen).modifyButton());
       },
       "", ""},
  };
  for (const auto& c : cases) {
    auto screen = push(c.make());
    c.tapButton(*screen);
    app.runUntilIdle();
    auto lookUp = std::dynamic_pointer_cast<ZQVGetAccountWithImageViewController>(navigation()->topViewController());
    ASSERT_TRUE(lookUp) << c.phone;
    EXPECT_EQ(lookUp->pageType(), 3) << c.phone;
    EXPECT_EQ(lookUp->userType(), c.userType) << c.phone;
    EXPECT_EQ(lookUp->phoneNumber(), c.phone);
    // Two pages are stacked by now, the phone page and the look-up page, so a single pop would not
    // reach the root.
    navigation()->popToRootViewControllerAnimated(false);
    // The look-up page slides in and asks for its picture code; the notice of that unanswered
    // request holds the window's touches while it shows.
    app.advance(5.0);
  }
}

TEST_F(AccountSecurity, TheOlderPhonePageShowsTheSignedInNumber) {
  auto page = push(std::make_shared<ZQVBindingPhoneViewController>());
  EXPECT_EQ(page->phoneLabel()->text(), "13800138000");
  ZQVUserInformation::loginUser()->mobile = "13900139000";
  // Covering the page with a blank one and popping it makes it appear again, which is when it
  // rereads the changed number.
  navigation()->pushViewController(std::make_shared<BaseViewController>(), false);
  navigation()->popViewControllerAnimated(false);
  app.runUntilIdle();
  EXPECT_EQ(page->phoneLabel()->text(), "13900139000") << "set again on each appearance";
}

TEST_F(AccountSecurity, ThePhonePromptSaysWhetherANumberIsBound) {
  struct Case {
    const char* phone;
    const char* picture;
    const char* title;
    const char* button;
    ui::Color buttonFill;
    ui::Color buttonText;
  };
  const Case cases[] = {
      {"", "prompt_binding_phone_image_2", "你还没有绑定手机号", "绑定手机号", ui::Color::rgb256(99, 163, 9), ui::Color::white()},
      {"13800138000", "prompt_binding_phone_image_1", "你绑定的手机号：13800138000", "更换手机号  ", ui::Color::white(),
       ui::Color::rgb256(141, 201, 55)},
  };
  // The number is set before the push, so the page already has it when its views are built. The
  // button's expected bottom edge is 667 - 64 - 65 = 538, where 64 is the 20 above the bar plus
  // the bar's 44.
  for (const auto& c : cases) {
    auto prompt = std::make_shared<ZQVBindingPhonePromptViewController>();
    prompt->setPhone(c.phone);
    push(prompt);
    EXPECT_EQ(prompt->headImageView()->image(), ui::Image::named(c.picture)) << c.phone;
    EXPECT_EQ(prompt->titleLabel()->text(), c.title) << c.phone;
    EXPECT_EQ(prompt->bindingBut()->currentTitle(), c.button) << c.phone;
    EXPECT_EQ(prompt->bindingBut()->backgroundColor(), c.buttonFill) << c.phone;
    EXPECT_EQ(prompt->bindingBut()->titleColorForState(ui::ControlState::Normal), c.buttonText) << c.phone;
    // The button sits 65 points above the bottom of the content area on this screen.
    EXPECT_DOUBLE_EQ(prompt->bindingBut()->frame().maxY(), 667 - 64 - 65) << c.phone;
    EXPECT_TRUE(prompt->contentLabel()->frame().y() > prompt->titleLabel()->frame().maxY());
    // An empty number starts with the terminating zero, which picks "unbound"; the two names keep
    // one picture from overwriting the other.
    screenshot(std::string("phone-prompt-") + (*c.phone ? "bound" : "unbound"));
    navigation()->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(AccountSecurity, Screenshot) {
  // An e-mail and all three known services fill every section for the picture. The bar check then
  // needs more than 375 * 44 * 4 * 0.5 = 33000 green pixels, half the bar at four pixels to a
  // square point.
  open({{"mobile", "13800138000"}, {"email", "wf@example.com"}, {"bindings", {"12", "10", "11"}}});
  expectBarWithTitle(screenshot("account-security"), "账户与安全");
}

}  // namespace
