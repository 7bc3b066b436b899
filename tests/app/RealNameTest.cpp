/*
 * Tests the form that edits a person's name, which either saves to the service and updates the
 * record it was given, or, without a record, hands the name to a delegate. Each test starts signed
 * in, pushes the form, sets the field and triggers the bar action directly. Records are shared
 * pointers into the signed-in user's data, so a successful save is visible through
 * ZQVUserInformation without a reload. Rejected names and failed saves must leave the typed text
 * in place.
 */
#include "AccountScreensFixture.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

using sys::Json;

// Keeps each name in the order received, so comparing the whole vector also catches a name
// delivered twice.
struct NameCatcher : ZQVSettingUserNameDelegate {
  std::vector<std::string> names;
  void settingUserName(const std::string& name) override { names.push_back(name); }
};

class RealName : public AccountScreensFixture {
 protected:
  void SetUp() override { signedIn(test::AppEnvironment::parent()); }

  // The record is handed over before the push, because the field is filled from it and the form's
  // label depends on whose record it is.
  std::shared_ptr<ZQVSettingUserNameViewController> openFor(std::shared_ptr<ZQVUserInfoModel> record) {
    auto screen = std::make_shared<ZQVSettingUserNameViewController>();
    screen->setUserModel(std::move(record));
    return push(screen);
  }
  // Sets the text without the keyboard and calls the action itself, so names that would be awkward
  // to type can be tried.
  void save(ZQVSettingUserNameViewController& screen, const std::string& name) {
    screen.nameField()->setText(name);
    screen.rightItemAction();
  }
  // Returns the signed-in user's own shared record, not a copy.
  std::shared_ptr<ZQVUserInfoModel> own() { return ZQVUserInformation::loginUser(); }
};

TEST_F(RealName, TheRulesComeInOrderAndStopBeforeTheService) {
  struct Case {
    const char* name;
    const char* notice;  // the app-wide notice, or
    const char* alert;   // the alert, or neither when the name is accepted
  };
  const char* kLength = "姓名长度请控制在2到10位汉字以内";
  const char* kCharacters = "姓名中不能包含字母、数字或特殊字符";
  // Length is counted in UTF-16 units and checked before the characters. The extension-B row
  // therefore counts 1 + 2 = 3, passes the 2 to 10 limit and is stopped by the character rule,
  // while twelve Latin letters fail on length already.
  const Case cases[] = {
      {"", "请输入真实姓名", nullptr},
      {"王", nullptr, kLength},
      {"王一二三四五六七八九十", nullptr, kLength},  // 11
      {"abcdefghijkl", nullptr, kLength},         // the length rule comes first
      {"王 芳", nullptr, kCharacters},
      {" 王芳", nullptr, kCharacters},            // nothing is trimmed
      {"王芳2", nullptr, kCharacters},
      {"Wang", nullptr, kCharacters},
      {"王芳。", nullptr, kCharacters},
      {"王\xF0\xA0\x80\x80", nullptr, kCharacters},  // an extension-B character takes two units
      {"〇王", nullptr, kCharacters},                 // outside U+4E00..U+9FFF
      {"王芳", nullptr, nullptr},
      {"王一二三四五六七八九", nullptr, nullptr},     // 10
  };
  for (const auto& c : cases) {
    using Check = ZQVSettingUserNameViewController::NameCheck;
    // The static check is tried without a screen first and tells just accepted from refused here;
    // which message appears is settled by the second loop.
    const Check check = ZQVSettingUserNameViewController::checkName(c.name);
    EXPECT_EQ(check == Check::Accepted, !c.notice && !c.alert) << c.name;
  }

  auto screen = openFor(own());
  // The service would accept a save, so nothing but the form's own checks can keep the request log
  // empty.
  app.service.reply("/03/7", fake::Reply::result(1, ""));
  for (const auto& c : cases) {
    // Accepted names are skipped, as saving one would send a request and close the form the loop
    // is still using.
    if (!c.notice && !c.alert) continue;
    save(*screen, c.name);
    if (c.notice) {
      EXPECT_TRUE(shows(c.notice)) << c.name;
    }
    // A case with a notice expects an empty alert text, so the two kinds of message never appear
    // together.
    EXPECT_EQ(alertText(), c.alert ? c.alert : "") << c.name;
    EXPECT_EQ(screen->nameField()->text(), c.name) << "the field keeps what was typed";
    dismissAlerts();
    // Moves the clock on so that a notice from this case is not still up during the next.
    app.advance(3.5);
  }
  app.runUntilIdle();
  EXPECT_TRUE(app.requestsTo("/03/7").empty());
}

TEST_F(RealName, SavingOnesOwnNameWritesTheSharedRecord) {
  auto record = own();
  auto screen = openFor(record);
  EXPECT_EQ(screen->nameField()->text(), "王芳");
  EXPECT_TRUE(screen->nameField()->isFirstResponder()) << "the keyboard is up";
  // This label shows on the user's own form and is hidden on a child's.
  EXPECT_FALSE(screen->label1()->isHidden());
  app.service.reply("/03/7", fake::Reply::result(1, ""));
  save(*screen, "王小芳");
  app.runUntilIdle();
  auto sent = app.requestsTo("/03/7");
  ASSERT_EQ(sent.size(), 1u);
  // The flag isCurUser is "1" because the record belongs to the signed-in user; a child's record
  // gives "0".
  EXPECT_EQ(sent[0].params, (Json{{"userId", "20001"}, {"realName", "王小芳"}, {"isCurUser", "1"}}));
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->realName), "王小芳");
  EXPECT_NE(navigation()->topViewController(), screen) << "the screen closes";
}

TEST_F(RealName, AChildsNameIsSentAsAnotherPersons) {
  auto child = ZQVUserInformation::loginUser()->genearChilds.at(0);
  auto screen = openFor(child);
  EXPECT_TRUE(screen->label1()->isHidden());
  app.service.reply("/03/7", fake::Reply::result(1, ""));
  save(*screen, "李明");
  app.runUntilIdle();
  auto sent = app.requestsTo("/03/7");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params["isCurUser"], "0");
  EXPECT_EQ(sent[0].params["userId"], str(child->userId));
  // The child taken before the save is the object the form wrote to, so its name changes in place.
  EXPECT_EQ(str(child->realName), "李明");
}

TEST_F(RealName, AFailedSaveKeepsTheRecordAndTheScreen) {
  struct Case {
    fake::Reply reply;
    const char* message;
  };
  // The first row is a refusal by the service, whose own text is shown. The second is an HTTP
  // failure without such text, so the general network message appears.
  const Case cases[] = {
      {fake::Reply::result(0, "姓名含有敏感词"), "姓名含有敏感词"},
      {fake::Reply::withStatus(502), "网络异常稍后重试"},
  };
  // One form serves both cases, so the second also proves that a failed save does not block
  // another attempt.
  auto screen = openFor(own());
  for (const auto& c : cases) {
    app.service.reply("/03/7", c.reply);
    save(*screen, "王大芳");
    app.runUntilIdle();
    app.advance(0.6);
    EXPECT_TRUE(shows(c.message)) << c.message;
    EXPECT_EQ(str(ZQVUserInformation::loginUser()->realName), "王芳");
    EXPECT_EQ(navigation()->topViewController(), screen);
    EXPECT_EQ(screen->nameField()->text(), "王大芳");
    app.advance(3.5);
  }
}

TEST_F(RealName, ASecondSaveWhileTheFirstIsOnItsWaySendsNothing) {
  auto screen = openFor(own());
  // The delay keeps the first save pending while the second is tried; with an immediate answer the
  // guard might already be lifted.
  app.service.reply("/03/7", fake::Reply::result(1, "").delayed(0.2));
  save(*screen, "王小芳");
  EXPECT_TRUE(screen->isSaving());
  screen->rightItemAction();
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/03/7").size(), 1u);
}

TEST_F(RealName, AFormWithoutARecordOnlyHearsTheName) {
  auto catcher = std::make_shared<NameCatcher>();
  auto screen = std::make_shared<ZQVSettingUserNameViewController>();
  // With no record set, the starting text comes from this value and the name goes to the delegate,
  // with no request.
  screen->setRealName("李");
  screen->setDelegate(catcher);
  push(screen);
  EXPECT_EQ(screen->nameField()->text(), "李");
  save(*screen, "李小明");
  app.runUntilIdle();
  EXPECT_EQ(catcher->names, std::vector<std::string>{"李小明"});
  EXPECT_TRUE(app.requestsTo("/03/7").empty());
  EXPECT_NE(navigation()->topViewController(), screen);
}

TEST_F(RealName, Screenshot) {
  openFor(own());
  expectBarWithTitle(screenshot("real-name"), "姓名");
}

}  // namespace
