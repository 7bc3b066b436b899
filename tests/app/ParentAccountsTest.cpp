/*
 * Drives the list of parent accounts that follows a student's sign-in, from the text of its rows
 * to the screen a tap on one leads to. The fixture goes through the welcome screen, and openList
 * signs the student in against canned service answers and hands back the list. answerParent
 * replaces the replies on two of the same paths, so it has to run after openList and before a row
 * is chosen. The cell tests skip that road: they give a model to a bare cell and read its labels.
 * Outcomes are read from the recorded requests, the stored defaults, the signed-in user and the
 * top screen.
 */
#include <algorithm>
#include <map>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVPatriarchAccountListLoginWarnView.h"
#include "accounts/screens/ZQVPatriarchAccountListViewController.h"
#include "accounts/screens/ZQVPatriarchAccountTableViewCell.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "app/ZQVWelComeViewController.h"
#include "ShellFixture.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

using sys::Json;

// A parent account as "/03/17" lists it: the password comes in clear text.
Json listed(const std::string& userId, const std::string& account, const std::string& origin = "",
            const std::string& relation = "1") {
  // The password is derived from the id, so a test can work out the digest it expects: "20001"
  // gives "secret-20001", and the request must then carry the MD5 of that text.
  return {{"userId", userId},     {"userType", "G"},       {"account", account},
          {"password", "secret-" + userId}, {"dataOrigin", origin}, {"relation", relation},
          {"avatar", ""}};
}

// The student "xm30001" signed in at the sign-in screen, which leads on to the student's parent
// accounts.
class ParentAccounts : public ShellFixture {
 protected:
  // Leaves the sign-in screen on top, which openList relies on. A failed assertion here is fatal,
  // so GoogleTest does not run the test's body on a half-started app.
  void SetUp() override {
    launchAndWait();
    auto welcome = topAs<ZQVWelComeViewController>();
    ASSERT_TRUE(welcome);
    app.tap(*welcome->loginButton());
  }

  // Returns null when the sign-in screen is not on top or the list did not come up, so callers
  // assert on the result before they use it. The replies are set before the tap because the
  // sign-in asks for them as soon as the loop runs.
  std::shared_ptr<ZQVPatriarchAccountListViewController> openList(const Json& parents) {
    auto signIn = topAs<ZQVParentLogViewController>();
    if (!signIn) return nullptr;
    Json student = test::AppEnvironment::student();
    student["accountMobile"] = "13800138000";
    // The digest belongs to the "abc123" typed into the form below; the record does not carry the
    // clear text.
    student["password"] = sys::md5Hex("abc123");
    app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", student}});
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", student}});
    app.service.reply("/03/17", Json{{"result", 1}, {"msg", ""}, {"data", parents}});
    signIn->tf_Account()->setText("xm30001");
    signIn->tf_Secrect()->setText("abc123");
    app.tap(*signIn->logBtn());
    app.runUntilIdle();
    app.advance(0.5);
    return topAs<ZQVPatriarchAccountListViewController>();
  }

  // The service's answer to signing in with a listed parent account.
  void answerParent(const std::string& userId, Json changes = Json::object()) {
    Json parent = test::AppEnvironment::parent(userId);
    parent["accountMobile"] = "13900139000";
    // Applied after the default phone number, so a change wins over it: {"accountMobile", ""}
    // leaves the parent without a phone. The merge works on top-level keys, which means a nested
    // list such as "genearChilds" is replaced whole.
    parent.update(changes);
    app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
  }

  // Null when the table has no cell for the row or the cell is of another type, hence the
  // assertion where the labels are read.
  std::shared_ptr<ZQVPatriarchAccountTableViewCell> cell(ZQVPatriarchAccountListViewController& list, int row) {
    return std::dynamic_pointer_cast<ZQVPatriarchAccountTableViewCell>(
        list.tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  // Searches the app afresh on each call and gives null when no warning is up, so the same helper
  // proves both that it appeared and that it went away.
  std::shared_ptr<ZQVPatriarchAccountListLoginWarnView> warning() {
    auto views = app.findAllOf<ZQVPatriarchAccountListLoginWarnView>();
    return views.empty() ? nullptr : views.front();
  }
  bool shows(const std::string& text) { return app.findByText(text) != nullptr; }
};

TEST_F(ParentAccounts, AStudentSignInListsItsParentsWithoutTheirPasswords) {
  // The relation code picks the name: "2" reads 妈妈, "1" 爸爸 and "9" the general 家长. The last two
  // rows share origin "11", yet the third still shows its account and mask, because its account is
  // an eleven-digit mobile number that can be typed.
  auto list = openList(Json::array({listed("20001", "wangfang", "", "2"), listed("20002", "wx_7fa9c2", "11", "1"),
                                    listed("20003", "13612345678", "11", "9")}));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->navTitle(), "选择家长");
  EXPECT_EQ(list->stuaccount(), "xm30001");
  ASSERT_EQ(list->tableview()->numberOfRowsInSection(0), 3);

  struct Row {
    const char* name;
    const char* account;
    const char* password;
  };
  const Row rows[] = {{"妈妈", "帐号:wangfang", "密码:******"},
                      {"爸爸", "微信授权用户", ""},
                      {"家长", "帐号:13612345678", "密码:******"}};
  for (int i = 0; i < 3; ++i) {
    auto row = cell(*list, i);
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(row->userNameLabel()->text(), rows[i].name) << i;
    EXPECT_EQ(row->userAccountLabel()->text(), rows[i].account) << i;
    EXPECT_EQ(row->passWordLabel()->text(), rows[i].password) << i;
  }
  // The social-only row has no password line and is the shorter one.
  EXPECT_LT(list->tableview()->rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).height(),
            list->tableview()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height());
  // Nothing of a clear password stays in memory or reaches the screen.
  for (const auto& record : list->dataSource()) {
    // The list keeps the MD5 of the clear password it was sent; a later tap sends that digest as
    // the sign-in password.
    EXPECT_EQ(str(record->passwd), sys::md5Hex("secret-" + str(record->userId)));
  }
  for (const auto& id : {"20001", "20002", "20003"}) {
    // Looks for the secret anywhere inside a label, so a password behind a prefix such as "密码:"
    // would be caught too.
    EXPECT_TRUE(app.findAll([&](const ui::View& v) {
                     auto label = dynamic_cast<const ui::Label*>(&v);
                     return label && label->text().find(std::string("secret-") + id) != std::string::npos;
                   }).empty());
  }
}

TEST(ParentAccountCell, PasswordsOfAnyLengthShowTheSameMask) {
  test::UiEnvironment env;
  // Runs from empty to ten Chinese characters, which are thirty bytes in UTF-8. The mask stays at
  // six asterisks for each, so it follows neither the byte count nor the character count.
  const char* passwords[] = {"", "a", "ab", "abc", "abcdef", "一二三四五六七八九十"};
  for (const char* password : passwords) {
    ZQVLoginUserInfoModel model;
    model.account = "wangfang";
    model.passwd = password;
    // Without a social origin the account can be typed, which is what gives the row a password
    // line to check.
    model.dataOrigin = "";
    model.relationid = "2";
    ZQVPatriarchAccountTableViewCell cell;
    cell.showView(model);
    EXPECT_EQ(cell.passWordLabel()->text(), "密码:******") << password;
  }
}

// Two things decide a case: a social origin ("10", "11" or "12" here) and an account that is not a
// mobile number. "11" with "wx_7fa9c2" is social-only, while "11" with "13612345678" is not, since
// that number can be typed at sign-in.
TEST(ParentAccountCell, WhoCanTypeTheirAccountAtSignIn) {
  struct Case {
    const char* origin;
    const char* account;
    bool socialOnly;
    const char* accountLine;
  };
  const Case cases[] = {
      {"10", "qq_a81c", true, "QQ授权用户"},
      {"11", "wx_7fa9c2", true, "微信授权用户"},
      {"12", "wb_55d1", true, "新浪微博授权用户"},
      {"11", "13612345678", false, "帐号:13612345678"},
      {"11", "1361234567", true, "微信授权用户"},       // ten digits: not a mobile number
      {"11", "１３６１２３４５６７８", true, "微信授权用户"},  // full-width digits are not ASCII
      {"", "wangfang", false, "帐号:wangfang"},
      {"3", "wangfang", false, "帐号:wangfang"},
  };
  test::UiEnvironment env;
  for (const auto& c : cases) {
    ZQVLoginUserInfoModel model;
    model.account = c.account;
    model.dataOrigin = c.origin;
    model.passwd = "x";
    model.relationid = "1";
    // The predicate and the label are checked on the same model, so the text on the row cannot
    // drift away from the rule that decides whether a warning is due.
    EXPECT_EQ(ZQVPatriarchAccountTableViewCell::isSocialOnly(model), c.socialOnly) << c.origin << c.account;
    ZQVPatriarchAccountTableViewCell cell;
    cell.showView(model);
    EXPECT_EQ(cell.userAccountLabel()->text(), c.accountLine) << c.origin << c.account;
  }
}

TEST(ParentAccountCell, ALongAccountEndsTenPointsBeforeTheEdge) {
  test::UiEnvironment env;
  ZQVLoginUserInfoModel model;
  // Eighty wide letters need more room than the row has, so the label's width has to be limited by
  // the layout and not by its text.
  model.account = std::string(80, 'w');
  model.passwd = "x";
  model.relationid = "1";
  ZQVPatriarchAccountTableViewCell cell;
  cell.showView(model);
  // With 375 points across, the label may end at 365 at the latest.
  EXPECT_LE(cell.userAccountLabel()->frame().maxX(), 375 - 10);
  EXPECT_DOUBLE_EQ(cell.userAccountLabel()->frame().y(), cell.userNameLabel()->frame().maxY() + 6);
}

TEST_F(ParentAccounts, SigningInWithAnAccountThatCanBeTypedWarnsFirst) {
  auto list = openList(Json::array({listed("20001", "wangfang")}));
  ASSERT_TRUE(list);
  answerParent("20001");
  // Drops the notifications of the student's own sign-in, so the six counted below belong to the
  // parent's.
  app.clearPosted();
  app.tap(*cell(*list, 0));
  app.runUntilIdle();

  auto sent = app.requestsTo("/00/1");
  // The first request is the student's from openList, so the parent's is at index 1.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].params["account"], "wangfang");
  EXPECT_EQ(sent[1].params["password"], sys::md5Hex("secret-20001"));
  EXPECT_EQ(ZQVUserDefaults::userName(), "wangfang");
  EXPECT_EQ(ZQVUserDefaults::passWord(), sys::md5Hex("secret-20001"));
  ASSERT_TRUE(ZQVUserInformation::loginUser());
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20001") << "the parent replaced the student";
  EXPECT_EQ(app.postedMatching("_LOGINCOMPLETE").size(), 6u);
  EXPECT_FALSE(list->hasStupassword()) << "the student's password is dropped once a parent signed in";

  auto warn = warning();
  ASSERT_TRUE(warn);
  EXPECT_EQ(warn->account, "wangfang");
  EXPECT_TRUE(shows("亲爱的家长，你下次可以使用"));
  EXPECT_TRUE(shows("直接登录"));
  // A tap beside the button changes nothing.
  app.tapAt({30, 30});
  EXPECT_TRUE(warning());
  app.tap(*warn->button());
  app.advance(0.5);
  app.runUntilIdle();
  // The local pointer still holds the view, so only a new search tells whether it has left the
  // window.
  EXPECT_FALSE(warning());
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>()) << "a child in a class: into the main screen";
}

TEST_F(ParentAccounts, ASocialOnlyAccountGoesOnWithoutWarningAndStoresNoPassword) {
  auto list = openList(Json::array({listed("20002", "wx_7fa9c2", "11")}));
  ASSERT_TRUE(list);
  Json parent = test::AppEnvironment::parent("20002");
  // Takes the first child out of its classes, which turns the road from the main screen to the
  // success page. The whole child list is then handed over, because answerParent replaces it in
  // one piece.
  parent["genearChilds"][0]["classes"] = Json::array();
  answerParent("20002", {{"genearChilds", parent["genearChilds"]}, {"dataOrigin", "11"}});
  app.tap(*cell(*list, 0));
  app.runUntilIdle();
  EXPECT_FALSE(warning());
  EXPECT_FALSE(ZQVUserDefaults::passWord());
  // The name is still the one from the student's sign-in: an account that cannot be typed must not
  // be offered in the sign-in form.
  EXPECT_EQ(ZQVUserDefaults::userName(), "xm30001") << "the stored account name is left as it was";
  auto finish = topAs<ZQVRegisterFinishViewController>();
  ASSERT_TRUE(finish) << "no child in a class: the success page";
  EXPECT_EQ(finish->type(), 2);
  EXPECT_EQ(finish->pageType(), 1);
}

TEST_F(ParentAccounts, AFailedSignInKeepsTheListForAnotherTry) {
  auto list = openList(Json::array({listed("20001", "wangfang"), listed("20004", "zhangwei")}));
  ASSERT_TRUE(list);
  struct Case {
    Json reply;
    const char* notice;
  };
  // The service's own message is shown when there is one; an empty message falls back to the
  // general network text.
  const Case cases[] = {
      {Json{{"result", 0}, {"msg", "密码错误"}}, "密码错误"},
      {Json{{"result", 0}, {"msg", ""}}, "网络异常稍后重试"},
  };
  for (const auto& c : cases) {
    app.service.reply("/00/1", c.reply);
    app.tap(*cell(*list, 1));
    app.runUntilIdle();
    app.advance(0.7);
    EXPECT_TRUE(shows(c.notice)) << c.notice;
    // Compares the object itself, so a second list screen put in place of the first would fail.
    EXPECT_EQ(top(), list);
    EXPECT_FALSE(list->isLogging());
    // Lets the notice go before the next round, which then starts from a clear screen.
    app.advance(3.5);
  }
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "30001") << "the student is still signed in";
}

// A second tap while the first sign-in is on its way sends its own request; the sign-in then goes
// on once, with the account tapped last.
TEST_F(ParentAccounts, ASecondTapWhileSigningInSendsItsOwnRequest) {
  auto list = openList(Json::array({listed("20001", "wangfang"), listed("20004", "zhangwei")}));
  ASSERT_TRUE(list);
  // The reply is set for the path, not for an account, so both requests below are answered with
  // parent "20004".
  answerParent("20004");
  const auto before = app.requestsTo("/00/1").size();
  // Both calls come before the loop runs again, so the second is made while the first is still
  // unanswered.
  list->log(list->dataSource()[0]);
  list->log(list->dataSource()[1]);
  EXPECT_TRUE(list->isLogging());
  app.runUntilIdle();
  const auto sent = app.requestsTo("/00/1");
  ASSERT_EQ(sent.size(), before + 2);
  // The two go out together, so they may reach the service in either order.
  std::vector<std::string> accounts{sent[before].params["account"], sent[before + 1].params["account"]};
  std::sort(accounts.begin(), accounts.end());
  EXPECT_EQ(accounts, (std::vector<std::string>{"wangfang", "zhangwei"}));
  EXPECT_FALSE(list->isLogging());
  EXPECT_EQ(app.findAllOf<ZQVPatriarchAccountListLoginWarnView>().size(), 1u) << "one warning, for the last account";
  EXPECT_TRUE(app.findByText("zhangwei"));
  EXPECT_EQ(ZQVUserDefaults::userName(), "zhangwei");
}

// The service refuses every sign-in while a second row is chosen before the first answer: each
// sign-in is tried its three times, and only the failure of the row chosen last is shown.
TEST_F(ParentAccounts, EachTapRetriesItsOwnSignIn) {
  auto list = openList(Json::array({listed("20001", "wangfang"), listed("20004", "zhangwei")}));
  ASSERT_TRUE(list);
  app.service.reply("/00/1", Json{{"result", 0}, {"msg", "密码错误"}});
  const auto before = app.requestsTo("/00/1").size();
  // A finger on the first row, and nothing answered yet when the second is chosen (the wait
  // overlay covers the list by then, so that choice reaches the table's delegate directly).
  auto& window = app.window();
  const ui::Point first = test::UiEnvironment::centerInWindow(*cell(*list, 0));
  // The shared touch id makes the two phases one finger's tap. They go straight to the window, and
  // the loop is not run before the second row is chosen.
  window.sendTouch(900, ui::TouchPhase::Began, first);
  window.sendTouch(900, ui::TouchPhase::Ended, first);
  ASSERT_TRUE(list->isLogging());
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(1, 0));
  app.runUntilIdle();

  std::map<std::string, int> attempts;
  const auto sent = app.requestsTo("/00/1");
  // Starts after the requests already recorded, so the student's sign-in is not counted. Each
  // refused account must reach three on its own, six requests in all; a retry count shared by the
  // two would split them differently.
  for (auto i = before; i < sent.size(); ++i) ++attempts[sent[i].params["account"].get<std::string>()];
  EXPECT_EQ(attempts, (std::map<std::string, int>{{"wangfang", 3}, {"zhangwei", 3}}));
  app.advance(0.7);
  EXPECT_EQ(app.findAllByText("密码错误").size(), 1u);
  EXPECT_FALSE(list->isLogging());
  EXPECT_EQ(top(), list);
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "30001") << "the student is still signed in";
}

TEST_F(ParentAccounts, ANewParentAccountAndAMissingPhoneStartOnTheLookUp) {
  auto list = openList(Json::array({listed("20001", "wangfang")}));
  ASSERT_TRUE(list);
  app.tap(*list->addButton());
  app.advance(0.5);
  auto lookUp = topAs<ZQVGetAccountWithImageViewController>();
  ASSERT_TRUE(lookUp);
  EXPECT_EQ(lookUp->pageType(), 5);
  EXPECT_EQ(lookUp->userType(), "G");
  EXPECT_EQ(lookUp->stuaccount(), "xm30001");
  // The look-up gets the student's password as it was typed, not the digest found in the record.
  EXPECT_EQ(lookUp->stupassword(), "abc123");
  lookUp->leftBackNavBar();
  app.advance(0.5);
  ASSERT_EQ(top(), list);

  // A parent account without a bound phone goes on to phone binding, signed in as the parent.
  answerParent("20001", {{"accountMobile", ""}});
  app.advance(3.5);  // the look-up's notices have gone
  app.tap(*cell(*list, 0));
  app.runUntilIdle();
  app.advance(0.5);
  lookUp = topAs<ZQVGetAccountWithImageViewController>();
  ASSERT_TRUE(lookUp);
  EXPECT_EQ(lookUp->pageType(), 2);
  EXPECT_EQ(lookUp->phoneNumber(), "");
  // "wangfang" can be typed and would otherwise bring the warning up; the missing phone goes
  // first.
  EXPECT_FALSE(warning());
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->userId), "20001");
  EXPECT_TRUE(ZQVUserDefaults::userInformation()) << "the parent's record stays stored";
}

}  // namespace
