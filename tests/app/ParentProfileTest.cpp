/*
 * Drives the form that completes a new parent account: its checks, the registration, the sign-in
 * that follows and the screen after that. SetUp hands the form the values the earlier steps would
 * have left, so no student signs in here. A test picks a relation on the sheet, fills in the name
 * and presses done, with the service's replies set beforehand. Success shows a card whose button
 * leads on, while a failure leaves the form filled for another try.
 */
#include <algorithm>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVCreatePatriarchAccountSetingViewController.h"
#include "accounts/screens/ZQVPatriarchAccountLoginWarnView.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "children/ZQVRelationPickerView.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "PickerTurns.h"
#include "ShellFixture.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"

namespace {

using sys::Json;

// "完善家长资料" presented in a navigation controller of its own over the welcome screen, as the
// last step of making a parent account for the student "xm30001".
class ParentProfile : public ShellFixture {
 protected:
  void SetUp() override {
    launchAndWait();
    screen = std::make_shared<ZQVCreatePatriarchAccountSetingViewController>();
    screen->setCode("618204");
    screen->setAccount("13612345678");
    // The spaces here and in the student account are deliberate: the request must carry "xm30001"
    // and the digest of "abc123", so leading and inner spaces have to be taken out before sending.
    screen->setStupassword(" abc 123");
    screen->setStuaccount(" xm30001");
    screen->setUserType("G");
    navigation = std::make_shared<ui::NavigationController>(screen);
    app.window().rootViewController()->presentViewController(navigation, false);
    app.runUntilIdle();
  }

  // Sets the registration's reply and the one on "/04/2" to the same record. It has to run before
  // done is pressed; the record is a copy, so the caller's stays as it was.
  void answer(Json parent) {
    parent["password"] = sys::md5Hex("abc123");
    app.service.reply("/03/0", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
  }
  // Turns the relation sheet to `row` as a person does, by a drag over its wheel.
  void chooseRelation(int row) {
    screen->kinshipView()->tap();
    auto picker = screen->relationPickerView();
    // A fatal assertion in a helper ends the helper alone; the test that called it goes on without
    // a relation.
    ASSERT_TRUE(picker);
    app.advance(0.7);
    // The wheel is turned by a difference, not to a position: from row 0 to row 2 is two rows on,
    // and a negative result turns it back.
    turnPicker(app, *picker->pickerView(), TurnBy::Drag, row - picker->pickerView()->selectedRowInComponent(0));
    ASSERT_TRUE(picker->superview()) << "the sheet stays up while it is turned";
    app.tap(*picker->confirmButton());
    app.advance(0.7);
  }
  std::vector<std::shared_ptr<ui::AlertView>> alerts() { return ui::AlertView::visibleAlerts(); }
  void dismissAlerts() {
    // The alerts come as a list of their own, so dismissing them does not disturb the loop. No
    // animation is used, because the next case expects exactly one alert on screen.
    for (auto& alert : alerts()) alert->dismissWithClickedButtonIndex(0, false);
  }
  std::shared_ptr<ZQVPatriarchAccountLoginWarnView> notice() {
    auto views = app.findAllOf<ZQVPatriarchAccountLoginWarnView>();
    return views.empty() ? nullptr : views.front();
  }

  // Held by the fixture, so the form can still be questioned after it has been dismissed.
  std::shared_ptr<ZQVCreatePatriarchAccountSetingViewController> screen;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ParentProfile, NamesAndRelationsAreCheckedBeforeAnythingIsSent) {
  EXPECT_EQ(screen->navTitle(), "完善家长资料");
  EXPECT_TRUE(screen->navigationItem()->hidesBackButton());
  struct Case {
    const char* name;
    bool relation;
    const char* alert;  // nullptr: sent
  };
  // Length is counted in characters: "王" is three bytes in UTF-8 and still too short, and eleven
  // characters are too many. The last case has a valid name, so the missing relation is what stops
  // it.
  const Case cases[] = {
      {"王", true, "请输入姓名"},
      {"王芳王芳王芳王芳王芳王", true, "请输入姓名"},
      {"", true, "请输入姓名"},
      {"王芳", false, "请选择关系"},
  };
  for (const auto& c : cases) {
    screen->nameView()->contentField()->setText(c.name);
    if (c.relation && !screen->relationModel()) chooseRelation(1);
    // A relation once chosen stays on the shared screen, so the case without one needs a form that
    // never had it.
    if (!c.relation) {
      // A fresh screen without a relation.
      auto fresh = std::make_shared<ZQVCreatePatriarchAccountSetingViewController>();
      navigation->pushViewController(fresh, false);
      fresh->nameView()->contentField()->setText(c.name);
      fresh->doneClick();
    } else {
      screen->doneClick();
    }
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0]->message(), c.alert) << c.name;
    EXPECT_EQ(shown[0]->title(), "");
    EXPECT_EQ(shown[0]->buttonTitleAtIndex(0), "确定");
    dismissAlerts();
  }
  app.runUntilIdle();
  // Checked after the loop has run dry, so a request still on its way would have been recorded by
  // now.
  EXPECT_TRUE(app.requestsTo("/03/0").empty());
}

TEST_F(ParentProfile, RegistersWithTheStudentsPasswordAndSignsIn) {
  chooseRelation(1);
  EXPECT_EQ(screen->kinshipView()->contentField()->text(), "妈妈");
  answer(test::AppEnvironment::parent("20005"));
  screen->nameView()->contentField()->setText("  ");  // two spaces pass the length check
  app.clearPosted();
  app.tap(*screen->doneButton());
  // Called before the loop runs, while the first registration is still unanswered.
  screen->doneClick();  // a second tap while registering sends nothing
  app.runUntilIdle();

  auto sent = app.requestsTo("/03/0");
  ASSERT_EQ(sent.size(), 1u);
  // The new account takes the student's password, sent in clear as "password" and as a digest in
  // "stupassword". Row 1 of the sheet, 妈妈, goes out as relation "2".
  const Json expected = {{"account", "13612345678"}, {"password", "abc123"},      {"validate", "618204"},
                         {"nickName", "  "},          {"userType", "G"},           {"stuaccount", "xm30001"},
                         {"stupassword", sys::md5Hex("abc123")},                    {"relation", "2"}};
  // Compares the listed keys only; further parameters in the request do not fail the test.
  for (const auto& [key, value] : expected.items()) EXPECT_EQ(sent[0].params[key], value) << key;
  EXPECT_TRUE(ZQVUserDefaults::isLogin());
  EXPECT_EQ(ZQVUserDefaults::userName(), "13612345678");
  EXPECT_EQ(ZQVUserDefaults::passWord(), sys::md5Hex("abc123"));
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20005");
  EXPECT_EQ(app.postedMatching("_LOGINCOMPLETE").size(), 6u);
  EXPECT_FALSE(screen->hasStupassword()) << "the student's password served its one registration";

  auto card = notice();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->account, "13612345678");
  EXPECT_TRUE(app.findByText("密码为学生帐号密码哟！！！"));
  // The card says that the password is the student's without spelling it out.
  EXPECT_FALSE(app.findByText("abc123"));
  app.tap(*card->button());
  app.advance(0.6);
  app.runUntilIdle();
  EXPECT_FALSE(notice());
  EXPECT_FALSE(app.window().rootViewController()->presentedViewController()) << "the road is closed";
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
}

TEST_F(ParentProfile, WithoutAChildInAClassTheSuccessPageFollows) {
  chooseRelation(0);
  Json parent = test::AppEnvironment::parent("20005");
  // With no child at all there is no class to show, so the card's button leads to the success page
  // instead of the main screen.
  parent["genearChilds"] = Json::array();
  answer(parent);
  screen->nameView()->contentField()->setText("王芳");
  screen->doneClick();
  app.runUntilIdle();
  ASSERT_TRUE(notice());
  app.tap(*notice()->button());
  app.advance(0.6);
  // The success page is looked for in the form's own navigation controller, which stays presented
  // on this road.
  auto finish = std::dynamic_pointer_cast<ZQVRegisterFinishViewController>(navigation->topViewController());
  ASSERT_TRUE(finish);
  EXPECT_EQ(finish->type(), 2);
  EXPECT_EQ(finish->pageType(), 1);
}

TEST_F(ParentProfile, AFailedRegistrationKeepsWhatWasTyped) {
  chooseRelation(2);
  app.service.reply("/03/0", Json{{"result", 0}, {"msg", "验证码错误"}});
  screen->nameView()->contentField()->setText("王芳");
  screen->doneClick();
  app.runUntilIdle();
  app.advance(0.7);
  EXPECT_TRUE(app.findByText("验证码错误"));
  EXPECT_EQ(screen->nameView()->contentField()->text(), "王芳");
  EXPECT_EQ(screen->kinshipView()->contentField()->text(), "爷爷");
  EXPECT_FALSE(notice());
  EXPECT_FALSE(screen->isRegistering());
  EXPECT_TRUE(screen->hasStupassword()) << "kept for another attempt";
  app.advance(3.5);
  // Another attempt goes out.
  const auto tried = app.requestsTo("/03/0").size();
  // Replaces the refusal, so the second attempt succeeds with the name and relation kept from the
  // first.
  answer(test::AppEnvironment::parent("20005"));
  screen->doneClick();
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/03/0").size(), tried + 1);
}

TEST_F(ParentProfile, TheRelationPickerOpensOnceAndCancelsQuietly) {
  screen->kinshipView()->tap();
  auto picker = screen->relationPickerView();
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(0), 9);
  EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 0);
  screen->kinshipView()->tap();
  EXPECT_EQ(app.findAllOf<ZQVRelationPickerView>().size(), 1u) << "a second tap while it is open does nothing";
  app.tap(*picker->cancelButton());
  app.advance(0.7);
  EXPECT_TRUE(app.findAllOf<ZQVRelationPickerView>().empty());
  // Row 0 was selected when the sheet opened, but a selection counts only once it is confirmed.
  EXPECT_FALSE(screen->relationModel());
  EXPECT_EQ(screen->kinshipView()->contentField()->text(), "");
  // Starting to type the name puts a shown picker away.
  screen->kinshipView()->tap();
  screen->nameView()->contentField()->becomeFirstResponder();
  // No time passes before this check, so the sheet has to go at once and not at the end of an
  // animation.
  EXPECT_TRUE(app.findAllOf<ZQVRelationPickerView>().empty());
}

}  // namespace
