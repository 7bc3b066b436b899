/*
 * Drives the page that completes a registration, from typed fields to the request sent, the
 * sign-in data stored and the screen that follows. The fixture launches the app, sets up the
 * screen before pushing it, and scripts the answers before the commit button is used, so running
 * the app until idle carries a registration through to its end. Requests are read back from the
 * app's log, while stored sign-in data is read from ZQVUserDefaults and ZQVUserInformation. Tests
 * of rejected input check both the alert and that no request left.
 */
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVSettingPassWordViewController.h"
#include "children/screens/ZQVBingDingChildListViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "ShellFixture.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace {

using sys::Json;

// "完善你的资料" pushed after the SMS-code step of a registration from the welcome screen.
class RealNameStep : public ShellFixture {
 protected:
  // Page type, account and code are set before the push, so the view is built with them in place.
  // A non-empty openid turns the page into the social form, which has no password view; the
  // default leaves data origin and openid unset.
  std::shared_ptr<ZQVSettingPassWordViewController> open(const std::string& openid = "") {
    launchAndWait();
    auto screen = std::make_shared<ZQVSettingPassWordViewController>();
    screen->setPageType(1);
    screen->setAccount("13612345678");
    screen->setCode("618204");
    screen->setUserType("G");
    if (!openid.empty()) {
      screen->setDataOrigin("11");
      screen->setOpenid(openid);
    }
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
    navigation->pushViewController(screen, false);
    app.runUntilIdle();
    return screen;
  }
  // Clearing first makes the typed text replace the old content, so a loop over cases does not
  // pile names up in one field. The tap has to precede app.type, which is not told which field to
  // write to.
  void typeInto(ui::TextField& field, const std::string& text) {
    field.setText("");
    app.tap(field);
    app.type(text);
  }
  // The social form has no password view, so there the password argument is ignored and just the
  // name is typed.
  void fill(ZQVSettingPassWordViewController& screen, const std::string& password, const std::string& name) {
    if (screen.passwordView()) typeInto(*screen.passwordView()->passwordTF(), password);
    typeInto(*screen.nameView()->contentField(), name);
  }
  // The parameter is a copy, so the caller's record does not gain the password key. The digest is
  // that of "abc123", the password the tests type, and both endpoints give the same record, so a
  // later read of it agrees with the registration.
  void answer(Json data) {
    data["password"] = sys::md5Hex("abc123");
    app.service.reply("/03/0", Json{{"result", 1}, {"msg", ""}, {"data", data}});
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", data}});
  }
  // Returns the newest alert's text, or an empty string when none is up. All visible alerts are
  // dismissed, since one left over would be read as the result of the next case.
  std::string alertMessage() {
    auto alerts = ui::AlertView::visibleAlerts();
    if (alerts.empty()) return "";
    const std::string message = alerts.back()->message();
    for (auto& alert : alerts) alert->dismissWithClickedButtonIndex(0, false);
    return message;
  }
};

TEST_F(RealNameStep, ChecksStopAtTheFirstFault) {
  auto screen = open();
  EXPECT_EQ(screen->navTitle(), "完善你的资料");
  EXPECT_FALSE(screen->commitButton()->isEnabled());
  struct Case {
    const char* password;
    const char* name;
    const char* alert;
  };
  // Lengths sit just outside the limits: the first password has 21 characters and the second 5,
  // against 6 to 20; the names have 1 and 11, against 2 to 10. The first row breaks both rules and
  // must report the password.
  const Case cases[] = {
      {"abcdefghijklmnopqrstu", "王", "密码为6-20位，包含数字或字母"},  // before the name is looked at
      {"abc12", "王芳", "密码为6-20位，包含数字或字母"},
      {"abc 123", "王芳", "密码为6-20位，包含数字或字母"},
      {"abc123", "王", "姓名长度请控制在2到10位汉字以内"},
      {"abc123", "王芳王芳王芳王芳王芳王", "姓名长度请控制在2到10位汉字以内"},
      {"abc123", "王1", "姓名中不能包含字母、数字或特殊字符"},
      {"abc123", "王 芳", "姓名中不能包含字母、数字或特殊字符"},
      {"abc123", "王·芳", "姓名中不能包含字母、数字或特殊字符"},
  };
  for (const auto& c : cases) {
    fill(*screen, c.password, c.name);
    // Two filled fields are enough to enable the button, even with invalid content; the rules are
    // applied on commit.
    EXPECT_TRUE(screen->commitButton()->isEnabled()) << c.password << "/" << c.name;
    screen->commitClick();
    EXPECT_EQ(alertMessage(), c.alert) << c.password << "/" << c.name;
  }
  // Empty fields, reached from code: the button itself stays disabled.
  screen->passwordView()->passwordTF()->setText("");
  screen->commitClick();
  // The name field still holds the invalid name of the last case, so this also shows that the
  // missing password is reported first.
  EXPECT_EQ(alertMessage(), "请输入密码");
  screen->passwordView()->passwordTF()->setText("abc123");
  screen->nameView()->contentField()->setText("");
  screen->commitClick();
  EXPECT_EQ(alertMessage(), "请输入真实姓名");
  // Lets queued work run before the log is read, so a request started by one of the rejected
  // commits would be seen.
  app.runUntilIdle();
  EXPECT_TRUE(app.requestsTo("/03/0").empty());
}

TEST_F(RealNameStep, RegistersSignsInAndGoesToTheSuccessPage) {
  auto screen = open();
  // A password remembered from an account used before on this phone.
  ZQVUserDefaults::setPassWord(sys::md5Hex("older-password"));
  answer(test::AppEnvironment::parent("20007"));
  // Ten characters, the longest name the length rule accepts.
  fill(*screen, "abc123", "王芳王芳王芳王芳王芳");
  app.tap(*screen->commitButton());
  screen->commitClick();  // a second tap while registering sends nothing
  app.runUntilIdle();

  auto sent = app.requestsTo("/03/0");
  ASSERT_EQ(sent.size(), 1u);
  // The whole parameter object is compared, so an extra key fails too: a plain registration must
  // not send dataOrigin or openid.
  EXPECT_EQ(sent[0].params, (Json{{"account", "13612345678"}, {"password", "abc123"}, {"validate", "618204"},
                                  {"nickName", "王芳王芳王芳王芳王芳"}, {"userType", "G"}}));
  ASSERT_TRUE(ZQVUserInformation::loginUser()) << "the older remembered password does not sign the new user out";
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20007");
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
  EXPECT_EQ(ZQVUserDefaults::userName(), "13612345678");
  // Equals the digest that answer() put into the record, and replaces the older one planted above.
  EXPECT_EQ(ZQVUserDefaults::passWord(), sys::md5Hex("abc123"));
  EXPECT_TRUE(app.postedMatching("_LOGINCOMPLETE").empty()) << "the success page runs the sign-in follow-ups";
  EXPECT_EQ(screen->passwordView()->passwordTF()->text(), "") << "the password leaves the field";
  auto finish = topAs<ZQVRegisterFinishViewController>();
  ASSERT_TRUE(finish);
  EXPECT_EQ(finish->type(), 1);
  EXPECT_EQ(finish->pageType(), 1);
}

TEST_F(RealNameStep, ChildrenFoundForTheAccountGoToBinding) {
  auto screen = open();
  Json parent = test::AppEnvironment::parent("20007");
  // Two possible children in the answer send the parent to the binding list instead of the success
  // page.
  parent["likeChilds"] = Json::array({test::AppEnvironment::student("30101"), test::AppEnvironment::student("30102")});
  answer(parent);
  fill(*screen, "abc123", "王芳");
  screen->commitClick();
  app.runUntilIdle();
  auto bind = topAs<ZQVBingDingChildListViewController>();
  ASSERT_TRUE(bind);
  ASSERT_EQ(bind->dataSource().size(), 2u);
  // The second entry is checked to show that the list keeps the order of the answer.
  EXPECT_EQ(str(bind->dataSource()[1]->userId), "30102");
  EXPECT_EQ(bind->pageType(), 1);
  EXPECT_EQ(bind->phone(), "13612345678");
}

TEST_F(RealNameStep, ASocialRegistrationAsksNoPassword) {
  auto screen = open("o-wx-77a1");
  EXPECT_FALSE(screen->passwordView());
  // Planted so that the check for no remembered password proves a removal; without it the value
  // could simply never have been set.
  ZQVUserDefaults::setPassWord(sys::md5Hex("older-password"));
  typeInto(*screen->nameView()->contentField(), "王芳");
  EXPECT_TRUE(screen->commitButton()->isEnabled());
  Json parent = test::AppEnvironment::parent("20008");
  answer(parent);
  screen->commitClick();
  app.runUntilIdle();
  auto sent = app.requestsTo("/03/0");
  ASSERT_EQ(sent.size(), 1u);
  // There is no password key at all, not an empty one, and the two social keys are added.
  EXPECT_EQ(sent[0].params, (Json{{"account", "13612345678"}, {"validate", "618204"}, {"nickName", "王芳"},
                                  {"userType", "G"}, {"dataOrigin", "11"}, {"openid", "o-wx-77a1"}}));
  EXPECT_FALSE(ZQVUserDefaults::passWord()) << "a social account has no password to remember";
  EXPECT_TRUE(ZQVUserInformation::loginUser());
}

TEST_F(RealNameStep, AFailureKeepsWhatWasTyped) {
  auto screen = open();
  app.service.reply("/03/0", Json{{"result", 0}, {"msg", "验证码已失效"}});
  fill(*screen, "abc123", "王芳");
  screen->commitClick();
  app.runUntilIdle();
  // The message is looked for after the clock has moved on, as running until idle alone is not
  // relied on to bring it up.
  app.advance(0.7);
  EXPECT_TRUE(app.findByText("验证码已失效"));
  EXPECT_EQ(screen->nameView()->contentField()->text(), "王芳");
  EXPECT_EQ(screen->passwordView()->passwordTF()->text(), "abc123");
  // A flag left set would make the page ignore the next commit, as it ignores a second tap during
  // a registration.
  EXPECT_FALSE(screen->isRegistering());
}

TEST_F(RealNameStep, OtherPageTypesOnlyCountTheTap) {
  launchAndWait();
  auto screen = std::make_shared<ZQVSettingPassWordViewController>();
  // Built by hand because open() fixes the page type at 1. The fields are filled with valid
  // values, so the missing request is due to the page type and not to a failed check.
  screen->setPageType(4);
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  navigation->pushViewController(screen, false);
  fill(*screen, "abc123", "王芳");
  screen->commitClick();
  app.runUntilIdle();
  EXPECT_TRUE(app.requestsTo("/03/0").empty());
  EXPECT_EQ(screen->navTitle(), "");
}

}  // namespace
