/*
 * Drives the children screens as a parent would and checks requests, record and navigation
 * together. The tests follow the screens' flows: looking up a class and joining it, choosing or
 * creating the child, confirming a known phone, binding by account or from a list, and viewing and
 * editing one child. Most script the replies, act on a screen, call settle and compare the
 * service's log with the login record and the top screen. Tables of cases often share one screen
 * or one log, so rows clear alerts, wait out notices or pop screens before the next begins.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "ChildScreensFixture.h"
#include "accounts/AccountsHooks.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "children/ZQVRelationPickerView.h"
#include "children/screens/ChildrenHooks.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVBingDingChildListViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "kits/ImagePicker.h"
#include "ui/Image.h"
#include <fstream>
#include "accounts/ZQVClassInfoModel.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "children/screens/ZQVRegisterKinshipListViewController.h"
#include "children/screens/ZQVVerificationPhoneViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "classes/screens/ZQVNoClassChildViewController.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

// A complete look-up reply with its envelope. Tests that skip the look-up build their class model
// from its "data" part alone.
Json classReply() {
  return {{"result", 1}, {"msg", ""},
          {"data", {{"classId", "501"}, {"classCode", "100200"}, {"className", "一年级1班"}, {"schoolName", "实验小学"}}}};
}

// --- Joining a class ---

std::shared_ptr<ZQVUserInfoModel> model(const Json& json) { return ZQVUserInfoModel::initDictionary(json); }
ui::IndexPath row(int r) { return ui::IndexPath::forRow(r, 0); }

TEST_F(ChildScreens, JoiningAfterTheLookUpChoosesTheChildByTheRules) {
  // The three outcomes after a class is found: the child is added at once, the creation screen
  // opens, or the parent picks from a list.
  enum class Then { AddsChild, Creates, Lists };
  const struct {
    // Each row sets what the choice depends on. A given child wins, even one already in a class.
    // Otherwise the children without a class decide: with page type 1, one is added directly, two
    // are listed and none leads to creation, so of "31" in a class and "32" without one, "32" is
    // added. Page type 0 leads to creation although a classless child is there.
    const char* name;
    bool givenChild;
    int pageType;
    Json children;
    Then then;
    const char* addedId;
  } cases[] = {
      {"given child, even in a class", true, 1, Json::array({child("31", "小明", false)}), Then::AddsChild, "77"},
      {"no children", false, 1, Json::array(), Then::Creates, ""},
      {"page type 0 with a classless child", false, 0, Json::array({child("31", "小明", false)}), Then::Creates, ""},
      {"one without a class among several", false, 1,
       Json::array({child("31", "小明", true), child("32", "小红", false)}), Then::AddsChild, "32"},
      {"every child in a class", false, 1, Json::array({child("31", "小明", true)}), Then::Creates, ""},
      {"two without a class", false, 1, Json::array({child("31", "小明", false), child("32", "小红", false)}),
       Then::Lists, ""},
  };
  service.reply("/001/04/3", classReply());
  service.reply("/001/04/4/0", ok(nullptr));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The choice is made from the login record, so each row signs the parent in again with its own
    // children.
    signIn(c.children);
    auto join = std::make_shared<ZQVAddClassViewController>();
    join->setPageType(c.pageType);
    if (c.givenChild) join->setChildModel(model(child("77", "小刚", true)));
    push(join);
    // The log grows over all the rows, so a row counts only the requests added since this point.
    const auto sentBefore = service.requestsTo("/001/04/4/0").size();
    typeInto(*join->classIdView()->contentField(), "100200");
    app.tap(*join->classIdView()->button());
    settle();
    const auto adds = service.requestsTo("/001/04/4/0");
    EXPECT_EQ(adds.size() - sentBefore, c.then == Then::AddsChild ? 1u : 0u);
    if (c.then == Then::AddsChild && adds.size() > sentBefore) {
      // The ids travel as a list even for a single child.
      EXPECT_EQ(adds.back().params["studentIds"], Json::array({c.addedId}));
      EXPECT_EQ(adds.back().params["classCode"], "100200");
      EXPECT_EQ(adds.back().params["userId"], "20001");
      auto page = successPage();
      ASSERT_TRUE(page);
      EXPECT_FALSE(page->accountLabel()) << "a joined child shows no account";
      // The page has to go before the next row, because successPage searches the whole app and
      // would find this one again.
      page->onClickClose();
      app.runUntilIdle();
    }
    EXPECT_EQ(bool(topAs<ZQVClassCreationChildViewController>()), c.then == Then::Creates);
    // The list is looked up for every row but examined only where it is expected. Both classless
    // children must be on it, together with the class that was found.
    if (auto list = topAs<ZQVNoClassChildViewController>(); c.then == Then::Lists) {
      ASSERT_TRUE(list);
      EXPECT_EQ(list->dataSource().size(), 2u);
      EXPECT_EQ(list->classModel()->classCode, "100200");
    }
    // Returns to the root so that the next row's topAs can't see a screen opened by this one.
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// "请选择孩子" lists the parent's children without a class. The record is read again while it shows,
// one of them renamed: the list names him as the record does now.
TEST_F(ChildScreens, TheChildrenToChooseFollowARecordReadAgain) {
  service.reply("/001/04/3", classReply());
  signIn(Json::array({child("31", "小明", false), child("32", "小红", false)}));
  auto join = std::make_shared<ZQVAddClassViewController>();
  join->setPageType(1);
  push(join);
  typeInto(*join->classIdView()->contentField(), "100200");
  app.tap(*join->classIdView()->button());
  settle();
  auto list = topAs<ZQVNoClassChildViewController>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(app.findByText("小红"));
  // Replaces the login record while the list is on top. Child "32" keeps its id and gets a new
  // name, so the list can pass only by taking its rows from the new record.
  signIn(Json::array({child("31", "小明", false), child("32", "小兰", false)}));
  settle();
  EXPECT_TRUE(app.findByText("小兰"));
  EXPECT_FALSE(app.findByText("小红"));
}

TEST_F(ChildScreens, ALookUpThatNamesNoClassStopsThere) {
  // Each reply fails to name a usable class. The service's own message is shown when there is one;
  // an empty message, a body that isn't JSON and an HTTP error fall back to the general network
  // notice. A class without a code counts as no class, although its data is an object.
  const struct {
    const char* name;
    fake::Reply reply;
    const char* notice;
  } cases[] = {
      {"no data", fake::Reply::json({{"result", 1}, {"msg", "班级不存在"}}), "班级不存在"},
      {"data without a code", fake::Reply::json({{"result", 1}, {"msg", ""}, {"data", {{"className", "x"}}}}),
       "网络异常稍后重试"},
      {"data a text", fake::Reply::json({{"result", 1}, {"msg", ""}, {"data", "x"}}), "网络异常稍后重试"},
      {"server says no", fake::Reply::result(0, "编号错误"), "编号错误"},
      {"not JSON", fake::Reply::text("<html>"), "网络异常稍后重试"},
      {"HTTP 500", fake::Reply::withStatus(500), "网络异常稍后重试"},
  };
  signIn(Json::array({child("31", "小明", false)}));
  auto join = std::make_shared<ZQVAddClassViewController>();
  // With a child given, a successful look-up would go straight on to adding it. That makes the
  // empty log below a real check that the flow stopped.
  join->setChildModel(model(child("31", "小明", false)));
  push(join);
  typeInto(*join->classIdView()->contentField(), "100200");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply("/001/04/3", c.reply);
    app.tap(*join->classIdView()->button());
    settle();
    EXPECT_TRUE(app.findByText(c.notice));
    EXPECT_TRUE(service.requestsTo("/001/04/4/0").empty()) << "nothing more is sent";
    EXPECT_EQ(navigation->topViewController(), join);
    EXPECT_EQ(join->classIdView()->contentField()->text(), "100200") << "the code stays";
    // Waits until the notice has passed. Several rows expect the same text, and a leftover from
    // the row before would satisfy the next one.
    app.advance(3.0);
  }
}

TEST_F(ChildScreens, TheCodeButtonFollowsTheFieldAndAnEmptyCodeAsksForOne) {
  auto join = push(std::make_shared<ZQVAddClassViewController>());
  auto button = join->classIdView()->button();
  // The button starts enabled and is switched off only once editing begins, so a tap before that
  // has to be answered with an alert and not with a look-up.
  app.tap(*button);
  app.runUntilIdle();
  EXPECT_EQ(alertText(), "请输入班级编号") << "before any editing the button still answers";
  dismissAlerts();
  EXPECT_TRUE(service.requestsTo("/001/04/3").empty());

  // Entering the empty field disables the button. From here on its state follows the text: one
  // character enables it and deleting that character disables it again.
  app.tap(*join->classIdView()->contentField());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->backgroundColor(), ui::Color::rgb256(230, 230, 230));
  app.type("1");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->backgroundColor(), ui::Color::rgb256(99, 163, 9));
  app.backspace();
  EXPECT_FALSE(button->isEnabled());
  app.type("12");
  saveShot("join");
  const auto shot = app.snapshot();
  const ui::Point centre = test::UiEnvironment::centerInWindow(*button);
  // Samples the drawn colour 40 points left of the button's centre, away from the middle of its
  // title, to prove that the colour reaches the screen and isn't just a stored property.
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {centre.x - 40, centre.y}),
                         ui::Color::rgb256(99, 163, 9), 0.03));
  EXPECT_TRUE(app.findByText("加入班级"));
  EXPECT_TRUE(app.findByText("向孩子所在班级的班主任老师咨询。"));
}

TEST_F(ChildScreens, ASecondTapWhileTheLookUpRunsSendsNothing) {
  signIn(Json::array());
  // The delay keeps the first look-up unanswered while the second call is made.
  service.reply("/001/04/3", fake::Reply::json(classReply()).delayed(0.3));
  auto join = push(std::make_shared<ZQVAddClassViewController>());
  typeInto(*join->classIdView()->contentField(), "100200");
  // Calls the action directly, twice in a row, so the guard against a second look-up must sit in
  // queClassInfo and can't rely on the button being disabled.
  join->queClassInfo();
  join->queClassInfo();
  settle();
  EXPECT_EQ(service.requestsTo("/001/04/3").size(), 1u);
}

// --- Choosing the child ---

TEST_F(ChildScreens, TheChildListTicksOneAndBindsIt) {
  service.reply("/001/04/4/0", ok(nullptr));
  auto list = std::make_shared<ZQVNoClassChildViewController>();
  list->setPageType(1);
  list->setDataSource({model(child("31", "小明", false)), model(child("32", "小红", false))});
  list->setClassModel(ZQVClassInfoModel::initDictionary(classReply()["data"]));
  push(list);
  EXPECT_TRUE(app.findByText("实验小学 一年级1班"));
  // With nothing ticked the button must raise the alert and send nothing.
  app.tap(*list->addClassButton());
  EXPECT_EQ(alertText(), "请选择孩子");
  dismissAlerts();
  EXPECT_TRUE(service.requestsTo("/001/04/4/0").empty());

  // Selects through the table's delegate method. This list holds one choice at a time: ticking the
  // second row drops the first, so only "32" is sent.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(0));
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(1));
  ASSERT_EQ(list->selectedArray().size(), 1u);
  EXPECT_EQ(str(list->selectedArray()[0]->userId), "32") << "a second choice replaces the first";
  app.tap(*list->addClassButton());
  settle();
  ASSERT_EQ(service.requestsTo("/001/04/4/0").size(), 1u);
  EXPECT_EQ(service.requestsTo("/001/04/4/0")[0].params["studentIds"], Json::array({"32"}));
  auto finish = topAs<ZQVRegisterFinishViewController>();
  ASSERT_TRUE(finish);
  // The finish screen gets its own type from this flow, while the page type is the one that was
  // set on the list.
  EXPECT_EQ(finish->type(), 3);
  EXPECT_EQ(finish->pageType(), 1);
}

// The children are recipient rows: the tick at the left, the name after it, and each row's own
// line a grey hairline on its bottom edge; the last row's line runs across the table.
TEST_F(ChildScreens, TheChildRowsAreRecipientRowsTickedAtTheLeft) {
  auto list = std::make_shared<ZQVNoClassChildViewController>();
  list->setPageType(1);
  list->setDataSource({model(child("31", "小明", false)), model(child("32", "小红", false)), model(child("33", "小刚", false))});
  list->setClassModel(ZQVClassInfoModel::initDictionary(classReply()["data"]));
  push(list);
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(1));
  app.runUntilIdle();
  saveShot("no-class-children");
  const auto shot = app.snapshot();
  // The expected colour of the rows' hairlines, compared with pixels from the snapshot.
  const ui::Color lineGrey = ui::Color::rgb256(204, 204, 204);
  const char* names[] = {"小明", "小红", "小刚"};
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    auto cell = std::dynamic_pointer_cast<ZQVNoticeSendObjectTableViewCell>(list->tableview()->cellForRowAtIndexPath(row(index)));
    ASSERT_TRUE(cell) << "a recipient row";
    EXPECT_EQ(cell->contentLabel()->text(), names[index]);
    // Only row 1 was selected, so the other two must show the unticked image.
    EXPECT_EQ(cell->iv()->image(), ui::Image::named(index == 1 ? "nike_choose_image" : "nike_unchoose_image"));
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    const ui::Rect rowFrame = test::UiEnvironment::frameInWindow(*cell);
    EXPECT_EQ(rowFrame.height(), 44);
    const ui::Rect tick = test::UiEnvironment::frameInWindow(*cell->iv());
    EXPECT_LT(tick.maxX(), test::UiEnvironment::frameInWindow(*cell->contentLabel()).x()) << "the tick at the left";
    EXPECT_NEAR(tick.midY(), rowFrame.midY(), 0.5) << "the tick in the row's middle";
    // Looks for nearly black pixels inside the row; a label whose text is set but not drawn would
    // fail here.
    EXPECT_TRUE(test::UiEnvironment::pixelsNear(shot, rowFrame, ui::Color::black(), 2, 0.3) > 0) << "the name is drawn";
    // A quarter of a point above the row's bottom edge falls inside the hairline. In a 44 point
    // row that is 43.75, and the check at 42.75 must already be white, which keeps the line thin.
    const double foot = rowFrame.maxY() - 0.25;
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {200, foot}), lineGrey, 0.05));
    // x = 20 lies left of the name. The lines of the first two rows start further right, so this
    // spot is white there and grey only in the last row.
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {20, foot}), index == 2 ? lineGrey : ui::Color::white(), 0.05))
        << "left of the name only the last row has a line";
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {200, foot - 1}), ui::Color::white(), 0.05));
  }
  // The chosen child's tick is the green one.
  const auto chosen = test::UiEnvironment::frameInWindow(
      *std::dynamic_pointer_cast<ZQVNoticeSendObjectTableViewCell>(list->tableview()->cellForRowAtIndexPath(row(1)))->iv());
  // Counts green pixels within the tick's frame, since comparing image names alone wouldn't show
  // which colour is drawn.
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, chosen, ui::Color::rgb256(99, 163, 9), 2, 0.15), 0);
}

// --- Creating a child in the class ---

class Creation : public ChildScreens {
 protected:
  // Opens the creation screen for a parent without children, with the class already found, so that
  // the tests start at the form.
  std::shared_ptr<ZQVClassCreationChildViewController> open() {
    signIn(Json::array());
    auto screen = std::make_shared<ZQVClassCreationChildViewController>();
    screen->setPageType(0);
    screen->setClassModel(ZQVClassInfoModel::initDictionary(classReply()["data"]));
    return push(screen);
  }
};

TEST_F(Creation, NamesAreCheckedBeforeAnythingIsSent) {
  // The limits are tested on both sides: one character is too short, two and ten pass, eleven is
  // too long. The names with a letter, a digit, a space or a comma have an allowed length, so only
  // the character rule can reject them.
  const struct {
    const char* name;
    const char* alert;  // empty: accepted
  } cases[] = {
      {"", "请输入真实姓名"},
      {"王", "姓名长度请控制在2到10位汉字以内"},
      {"王小", ""},
      {"王小明王小明王小明王", ""},
      {"王小明王小明王小明王小", "姓名长度请控制在2到10位汉字以内"},
      {"王a", "姓名中不能包含字母、数字或特殊字符"},
      {"王1", "姓名中不能包含字母、数字或特殊字符"},
      {"王 小", "姓名中不能包含字母、数字或特殊字符"},
      {"王，小", "姓名中不能包含字母、数字或特殊字符"},
  };
  // The service refuses even the accepted names. The form then stays open and the next row can use
  // it again.
  service.reply("/001/04/4", fake::Reply::result(0, "已存在"));
  auto screen = open();
  EXPECT_EQ(screen->kinshipView()->contentField()->text(), "爸爸");
  // Running total of the requests expected so far; only accepted names raise it.
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->nameView()->contentField()->setText(c.name);
    app.tap(*screen->submitButton());
    settle();
    // For an accepted name this expects no alert at all, although the service then refuses it.
    EXPECT_EQ(alertText(), c.alert);
    dismissAlerts();
    if (std::string(c.alert).empty()) ++sent;
    EXPECT_EQ(service.requestsTo("/001/04/4").size(), sent);
    app.advance(3.0);
  }
  // The first request belongs to the first accepted name, "王小". Its relation "1" comes from the
  // preset choice, as the test doesn't touch that row.
  const auto request = service.requestsTo("/001/04/4").at(0);
  EXPECT_EQ(request.params["relation"], "1") << "爸爸 without touching the relation row";
  EXPECT_EQ(request.params["classCode"], "100200");
  EXPECT_EQ(request.params["studentName"], "王小");
  EXPECT_EQ(request.params["userId"], "20001");
}

TEST_F(Creation, TheReplyLeadsToTheSuccessPageOrThePhoneCheck) {
  enum class Then { Page, PageWithoutAccount, Check, Error };
  // Only a non-empty object under "mobiles" leads to the phone check; missing, null, list and text
  // values all count as no known phones. The success page shows an account line only when both
  // account and password arrived. Known phones without a child id end in an error, since the later
  // binding needs that id.
  const struct {
    const char* name;
    Json data;
    Then then;
  } cases[] = {
      {"no mobiles", {{"studentAccount", "s1001"}, {"studentPassword", "123456"}}, Then::Page},
      {"empty mobiles", {{"mobiles", Json::object()}, {"studentAccount", "s1001"}, {"studentPassword", "123456"}},
       Then::Page},
      {"mobiles an array", {{"mobiles", Json::array({"13800000000"})}, {"studentAccount", "s1001"}, {"studentPassword", "1"}},
       Then::Page},
      {"mobiles a text", {{"mobiles", "13800000000"}, {"studentAccount", "s1001"}, {"studentPassword", "1"}}, Then::Page},
      {"mobiles null", {{"mobiles", nullptr}, {"studentAccount", "s1001"}, {"studentPassword", "1"}}, Then::Page},
      {"no password", {{"studentAccount", "s1001"}}, Then::PageWithoutAccount},
      {"no account", {{"studentPassword", "1"}}, Then::PageWithoutAccount},
      {"known phones", {{"mobiles", {{"13800000001", "2"}}}, {"studentUserId", 9001}, {"studentAccount", "s1001"}},
       Then::Check},
      {"known phones, no child id", {{"mobiles", {{"13800000001", "2"}}}, {"studentAccount", "s1001"}}, Then::Error},
  };
  auto screen = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply("/001/04/4", ok(c.data));
    screen->nameView()->contentField()->setText("王小明");
    app.tap(*screen->submitButton());
    settle();
    // Finds the page for this row, if there is one. A page left open by an earlier row would be
    // found here too, which is why each is closed below.
    auto page = successPage();
    EXPECT_EQ(bool(page), c.then == Then::Page || c.then == Then::PageWithoutAccount);
    if (page) {
      // None of the replies holds a name, so the page can get it only from the form.
      EXPECT_EQ(page->childName(), "王小明") << "the typed name, not one from the reply";
      EXPECT_EQ(bool(page->accountLabel()), c.then == Then::Page);
      if (c.then == Then::Page) {
        EXPECT_EQ(page->accountLabel()->attributedText()->string(),
                  "账号：s1001    密码：" + c.data["studentPassword"].get<std::string>());
      }
      page->onClickClose();
      settle();
      // Puts the same creation screen back on top for the next row after the page has closed.
      push(screen);
    }
    auto check = topAs<ZQVVerificationPhoneViewController>();
    EXPECT_EQ(bool(check), c.then == Then::Check);
    if (check) {
      // The reply carries the id as a number, and the check screen must hold it as text.
      EXPECT_EQ(check->studentUserId(), "9001");
      EXPECT_EQ(check->relationId(), "1");
      // Removes just the check screen, which brings the creation screen underneath back for the
      // next row.
      navigation->popViewControllerAnimated(false);
    }
    if (c.then == Then::Error) {
      EXPECT_TRUE(app.findByText("网络异常稍后重试"));
    }
    app.advance(3.0);
  }
}

// --- The phone check ---

class PhoneCheck : public ChildScreens {
 protected:
  // Fills in what the creation screen would hand over. The relation "4" differs from the owners of
  // the numbers used in the binding test, so a mix-up of the two would show there.
  std::shared_ptr<ZQVVerificationPhoneViewController> open(ZQVVerificationPhoneViewController::Mobiles mobiles) {
    signIn(Json::array());
    auto screen = std::make_shared<ZQVVerificationPhoneViewController>();
    screen->setMobiles(std::move(mobiles));
    screen->setStudentUserId("9001");
    screen->setRelationId("4");
    screen->setUserName("王小明");
    screen->setUserid("s1001");
    screen->setPassword("654321");
    return push(screen);
  }
};

TEST_F(PhoneCheck, AFatherOrMotherIsPreferredElseTheLast) {
  // Each entry pairs a number with its owner's relation id: "1" father, "2" mother, "3"
  // grandfather, "4" grandmother. A parent's number is chosen even after a grandparent's. With
  // only "3" and "4" present the last entry, the grandmother's, is asked for.
  const struct {
    const char* name;
    ZQVVerificationPhoneViewController::Mobiles mobiles;
    const char* prompt;
    const char* number;
  } cases[] = {
      {"grandparent then mother", {{"13900000003", "3"}, {"13900000002", "2"}}, "孩子妈妈的手机号码", "13900000002"},
      {"father first", {{"13900000001", "1"}, {"13900000002", "2"}}, "孩子爸爸的手机号码", "13900000001"},
      {"grandfather only", {{"13900000003", "3"}}, "孩子爷爷的手机号码", "13900000003"},
      {"neither: the last", {{"13900000003", "3"}, {"13900000004", "4"}}, "孩子奶奶的手机号码", "13900000004"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(c.mobiles);
    EXPECT_EQ(screen->promptLabel()->text(), c.prompt);
    // The prompt names whose number is wanted, but the number itself must not appear anywhere on
    // the screen.
    EXPECT_FALSE(app.findByText(c.number)) << "another parent's number is never shown";
    navigation->popToRootViewControllerAnimated(false);
  }
}

TEST_F(PhoneCheck, OnlyTheKnownNumberBindsWithTheRelationChosenBefore) {
  service.reply("/03/6/0", ok(nullptr));
  auto screen = open({{"13900000003", "3"}, {"13900000002", "2"}});
  auto field = screen->phoneView()->contentField();
  // The mother's number is expected, because a parent is preferred. Ten digits count as no number
  // yet. The grandfather's number is known but not the one asked for, and the third text is the
  // right number with a digit too many, so matching only its beginning isn't enough.
  const struct {
    const char* typed;
    const char* alert;
  } cases[] = {
      {"1390000000", "请输入手机号码"},
      {"13900000003", "请输入正确的手机号码"},
      {"139000000021", "请输入正确的手机号码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    field->setText(c.typed);
    app.tap(*screen->submitButton());
    EXPECT_EQ(alertText(), c.alert);
    dismissAlerts();
  }
  EXPECT_TRUE(service.requestsTo("/03/6/0").empty());
  saveShot("phone-check");
  field->setText("13900000002");
  app.tap(*screen->submitButton());
  // The second tap comes while the first binding is still unanswered and must not send another.
  app.tap(*screen->submitButton());
  settle();
  ASSERT_EQ(service.requestsTo("/03/6/0").size(), 1u) << "one binding at a time";
  // The relation sent is the "4" chosen earlier for the signed-in parent, not the "2" of the
  // person whose number was typed.
  EXPECT_EQ(service.requestsTo("/03/6/0")[0].params,
            Json({{"userId", "20001"}, {"students", {{"9001", "4"}}}}));
  auto page = successPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->childName(), "王小明");
  // The reply has no data, so account and password come from what was set on the screen before.
  EXPECT_EQ(page->accountLabel()->attributedText()->string(), "账号：s1001    密码：654321");
}

// --- Binding by account ---

class Bind : public ChildScreens {
 protected:
  std::shared_ptr<ZQVAddChildViewController> open() {
    signIn(Json::array({child("31", "小明", true)}));
    return push(std::make_shared<ZQVAddChildViewController>());
  }
  // Hands the relation over as the picker would, for tests in which the sheet itself doesn't
  // matter.
  void chooseRelation(ZQVAddChildViewController& screen, const std::string& id) {
    screen.kinshipModel(ZQVRelationInfoDB::getItem(id));
  }
};

TEST_F(Bind, TheButtonWaitsForBothFieldsAndARelation) {
  auto screen = open();
  auto button = screen->submitButton();
  EXPECT_FALSE(button->isEnabled());
  typeInto(*screen->accountView()->contentField(), "s1001");
  typeInto(*screen->passwordView()->contentField(), "pw");
  // Both fields are filled by now, so the missing relation is the only thing that can still hold
  // the button back.
  EXPECT_FALSE(button->isEnabled()) << "no relation yet";
  EXPECT_EQ(button->backgroundColor(), ui::Color::rgb256(230, 230, 230));
  screen->kinshipView()->tap();
  settle();
  auto sheet = ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*screen->view());
  ASSERT_TRUE(sheet) << "the relation row opens the sheet";
  // Confirming without moving the wheel takes its first entry, the father, and this last missing
  // value enables the button.
  app.tap(*sheet->confirmButton());
  settle();
  EXPECT_EQ(screen->kinshipView()->contentField()->text(), "爸爸");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->backgroundColor(), ui::Color::rgb256(99, 163, 9));
  saveShot("bind");
}

// A finger anywhere on the relation row opens the picker: over the title, over the field that
// shows the placeholder or the choice, and over the arrow.
TEST_F(Bind, ATapAnywhereOnTheRelationRowOpensThePicker) {
  auto screen = open();
  auto row = screen->kinshipView();
  const ui::Point middle = test::UiEnvironment::centerInWindow(*row);
  const double width = row->frame().width();
  const struct {
    const char* where;
    // Horizontal distance from the row's middle: the title point lies 30 points inside the left
    // edge and the arrow point 12 points inside the right one.
    double dx;
  } places[] = {{"the title", -width / 2 + 30}, {"the middle", 0}, {"the arrow", width / 2 - 12}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    app.tapAt({middle.x + place.dx, middle.y});
    settle();
    auto sheet = ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*screen->view());
    ASSERT_TRUE(sheet);
    // The sheet has to be dismissed and gone before the next place is tried, or the next look-up
    // could find the old one.
    app.tap(*sheet->cancelButton());
    settle();
    EXPECT_FALSE(ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*screen->view())) << "the sheet has left";
  }
  // With a choice shown the field still lets the tap through.
  chooseRelation(*screen, "2");
  app.tapAt(middle);
  settle();
  EXPECT_TRUE(ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*screen->view()));
}

TEST_F(Bind, InvalidTextsStopWithANotice) {
  // The texts "null" and "(null)" are treated like missing input, though the fields aren't empty.
  const struct {
    const char* account;
    const char* password;
    const char* notice;
  } cases[] = {
      {"null", "pw", "请输入孩子帐号"},
      {"(null)", "pw", "请输入孩子帐号"},
      {"s1001", "null", "请输入孩子密码"},
  };
  auto screen = open();
  chooseRelation(*screen, "2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    screen->accountView()->contentField()->setText(c.account);
    screen->passwordView()->contentField()->setText(c.password);
    // Submits directly, so the check inside submitClick is tested independently of the button's
    // state.
    screen->submitClick();
    app.runUntilIdle();
    EXPECT_TRUE(app.findByText(c.notice));
    app.advance(3.0);
  }
  EXPECT_TRUE(service.requestsTo("/03/6").empty());
}

TEST_F(Bind, AChildInAClassEndsOnTheSuccessPageElseTheJoinScreen) {
  auto screen = open();
  // The record's refresh fails here, so what the screen wrote into it stays to be seen.
  service.reply("/04/2", fake::Reply::withStatus(500));
  chooseRelation(*screen, "2");
  screen->accountView()->contentField()->setText("s1001");
  screen->passwordView()->contentField()->setText("secret");

  service.reply("/03/6", ok(child("40", "小华", true)));
  screen->submitClick();
  // The second submit comes before the reply to the first and has to be ignored.
  screen->submitClick();
  settle();
  ASSERT_EQ(service.requestsTo("/03/6").size(), 1u) << "one binding at a time";
  const auto params = service.requestsTo("/03/6")[0].params;
  // The request carries the digest, while the success page further down shows the password as it
  // was typed.
  EXPECT_EQ(params["password"], sys::md5Hex("secret"));
  EXPECT_EQ(params["relation"], "2");
  // This screen adds the new child after the existing ones. The list of found children puts new
  // ones in front, so the two orders shouldn't be mixed up.
  EXPECT_EQ(childIds(), (std::vector<std::string>{"31", "40"})) << "appended after the old children";
  auto page = successPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->accountLabel()->attributedText()->string(), "账号：s1001    密码：secret");
  EXPECT_TRUE(screen->passwordView()->contentField()->text().empty()) << "the typed password is dropped";
  page->onClickClose();
  settle();

  // Uses the same screen again. Account and relation are still set, and only the password, which
  // the success dropped, has to be entered once more.
  push(screen);
  screen->passwordView()->contentField()->setText("secret");
  Json noClasses = child("41", "小丽", false);
  // A text where the list of classes belongs must be read as no classes, which sends the parent on
  // to join one.
  noClasses["classes"] = "none";
  service.reply("/03/6", ok(noClasses));
  screen->submitClick();
  settle();
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join) << "classes that are not a list read as none";
  EXPECT_EQ(str(join->childModel()->userId), "41");
  // Child "41" is bound at the service but isn't in the parent's record yet when the join screen
  // opens.
  EXPECT_EQ(childIds(), (std::vector<std::string>{"31", "40"})) << "not added before joining";
}

TEST_F(Bind, FailuresKeepTheForm) {
  // The service's message is shown when it gives one. A success without data can't name a child,
  // so it counts as a failure with the general notice, just like the HTTP error and the unreadable
  // body.
  const struct {
    const char* name;
    fake::Reply reply;
    const char* notice;
  } cases[] = {
      {"server message", fake::Reply::result(0, "密码错误"), "密码错误"},
      {"success without data", fake::Reply::json({{"result", 1}, {"msg", ""}}), "网络异常稍后重试"},
      {"HTTP 500", fake::Reply::withStatus(500), "网络异常稍后重试"},
      {"not JSON", fake::Reply::text("oops"), "网络异常稍后重试"},
  };
  auto screen = open();
  chooseRelation(*screen, "1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply("/03/6", c.reply);
    // Both fields are set again for each row, so a row doesn't depend on what the failure before
    // it left in the form.
    screen->accountView()->contentField()->setText("s1001");
    screen->passwordView()->contentField()->setText("secret");
    screen->submitClick();
    settle();
    EXPECT_TRUE(app.findByText(c.notice));
    EXPECT_EQ(screen->accountView()->contentField()->text(), "s1001");
    EXPECT_EQ(navigation->topViewController(), screen);
    // The record still holds only the child it started with, so a failed binding adds nothing.
    EXPECT_EQ(childIds(), (std::vector<std::string>{"31"}));
    app.advance(3.0);
  }
}

TEST_F(Bind, ASignOutClosesTheWaitAndReturnsToTheRoot) {
  auto screen = open();
  chooseRelation(*screen, "1");
  screen->accountView()->contentField()->setText("s1001");
  screen->passwordView()->contentField()->setText("secret");
  service.reply("/03/6", fake::Reply::json({{"result", 2}, {"msg", "signed out"}}));
  screen->submitClick();
  // Checked before the app runs on, while the binding is unanswered: either the wait's object or
  // its text must be there.
  EXPECT_TRUE(screen->HUD() || app.findByText("正在绑定...."));
  // Announces the sign-out while the wait is still up. The screen has to take the wait down and
  // leave for the root by itself.
  sys::NotificationCenter::defaultCenter().post(ZQVUserInformation::kLoginLogout);
  settle();
  EXPECT_FALSE(app.findByText("正在绑定...."));
  EXPECT_EQ(navigation->topViewController(), host);
}

// --- The registration's relation list ---

// The registration's relation list for account "s1001" and password "pw1".
struct RegistrationList : ChildScreens {
  std::shared_ptr<ZQVRegisterKinshipListViewController> open() {
    signIn(Json::array());
    auto list = std::make_shared<ZQVRegisterKinshipListViewController>();
    list->setStuaccount("s1001");
    list->setStupassword("pw1");
    push(list);
    return list;
  }
};

TEST_F(RegistrationList, BindsOnARow) {
  auto list = open();
  EXPECT_TRUE(app.findByText("选择关系"));
  // The delay leaves the first binding open while the second row is selected.
  service.reply("/03/6", fake::Reply::json(ok(child("42", "小新", false))).delayed(0.2));
  // Rows count from 0 and relation ids from "1", so row 1 sends relation "2". The selection of row
  // 2 right after it must send nothing.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(1));
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(2));
  settle();
  ASSERT_EQ(service.requestsTo("/03/6").size(), 1u) << "a second row waits for the first binding";
  EXPECT_EQ(service.requestsTo("/03/6")[0].params["relation"], "2");
  EXPECT_EQ(service.requestsTo("/03/6")[0].params["password"], sys::md5Hex("pw1"));
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join);
  EXPECT_EQ(join->pageType(), 1);
  EXPECT_EQ(str(join->childModel()->userId), "42");
  // The bound child is handed to the join screen, but the parent's record stays empty until a
  // class is joined.
  EXPECT_TRUE(childIds().empty());
}

TEST_F(RegistrationList, AFailedBindShowsWhyAndLetsARowBindAgain) {
  auto list = open();
  service.reply("/03/6", fake::Reply::withStatus(500));
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(1));
  settle();
  EXPECT_TRUE(app.findByText("网络异常稍后重试"));
  EXPECT_EQ(navigation->topViewController(), list);
  app.advance(3.0);

  service.reply("/03/6", fake::Reply::json(ok(child("42", "小新", false))));
  // Picks another row than before. Relation "3" in the second request shows that the new choice is
  // used and the failed one isn't repeated.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(2));
  settle();
  // Had the failure left the guard set, this selection would be ignored and the log would stay at
  // one request.
  ASSERT_EQ(service.requestsTo("/03/6").size(), 2u) << "the failure ended the first binding";
  EXPECT_EQ(service.requestsTo("/03/6")[0].params["relation"], "2");
  EXPECT_EQ(service.requestsTo("/03/6")[1].params["relation"], "3");
  EXPECT_TRUE(topAs<ZQVAddClassViewController>());
}

// --- The children found for a phone ---

TEST_F(ChildScreens, PhonesAreMaskedFromTheirFourthCharacter) {
  // The first three characters stay, up to five after them become stars, and the rest is shown
  // again. Eleven digits thus give three digits, five stars and three digits. "abcd" has one
  // character to hide and becomes "abc*", and texts of three characters or fewer are unchanged.
  const struct {
    const char* phone;
    const char* shown;
  } cases[] = {{"13800138000", "138*****000"}, {"1380013", "138****"}, {"138", "138"}, {"", ""}, {"abcd", "abc*"}};
  for (const auto& c : cases) EXPECT_EQ(ZQVBingDingChildListViewController::maskedPhone(c.phone), c.shown) << c.phone;
}

TEST_F(ChildScreens, FoundChildrenAreTickedWithARelationAndBoundTogether) {
  signIn(Json::array({child("31", "小明", true)}));
  auto list = std::make_shared<ZQVBingDingChildListViewController>();
  list->setPageType(1);
  list->setPhone("13800138000");
  // Three kinds of child: "50" comes with a relation, "51" has none, and "31" has none either but
  // is already among the parent's children.
  list->setDataSource({model(child("50", "小东", false, "2")), model(child("51", "小西", false)),
                       model(Json{{"userId", "31"}})});
  push(list);
  EXPECT_TRUE(app.findByText("你的手机号：138*****000"));
  auto table = list->tableview();
  // Rows differ in height: one that still needs a relation is 50 points taller, to make room for
  // showing it.
  EXPECT_EQ(*list->tableViewHeightForRowAtIndexPath(*table, row(0)) + 50,
            *list->tableViewHeightForRowAtIndexPath(*table, row(1)))
      << "a child with a relation has no relation area";
  EXPECT_FALSE(list->bindingButton()->isEnabled());
  // The button is disabled, so the action is called directly to show that it checks the selection
  // itself.
  list->bingingCilck();
  EXPECT_EQ(alertText(), "请选择要绑定的孩子");
  dismissAlerts();

  list->tableViewDidSelectRowAtIndexPath(*table, row(0));
  EXPECT_EQ(list->selectedArray().size(), 1u) << "a child with a relation ticks at once";
  list->tableViewDidSelectRowAtIndexPath(*table, row(0));
  EXPECT_TRUE(list->selectedArray().empty()) << "and unticks";
  list->tableViewDidSelectRowAtIndexPath(*table, row(0));

  list->tableViewDidSelectRowAtIndexPath(*table, row(1));
  settle();
  auto sheet = ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*list->view());
  ASSERT_TRUE(sheet) << "a child without a relation asks for one";
  // The row isn't ticked yet; only confirming a relation in the sheet adds the child to the
  // selection.
  EXPECT_EQ(list->selectedArray().size(), 1u);
  // Wheel row 2 is the grandfather, relation "3", which is the value sent for child "51" below.
  sheet->pickerView()->selectRow(2, 0, false);
  app.tap(*sheet->confirmButton());
  settle();
  EXPECT_EQ(list->selectedArray().size(), 2u);
  EXPECT_TRUE(app.findByText("我是孩子的 爷爷"));
  list->tableViewDidSelectRowAtIndexPath(*table, row(2));
  settle();
  // The sheet is kept and shown again for the next child. The test sets the wheel itself, so the
  // earlier position doesn't matter.
  ASSERT_EQ(ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*list->view()), sheet) << "the sheet is made once";
  sheet->pickerView()->selectRow(0, 0, false);
  app.tap(*sheet->confirmButton());
  settle();
  EXPECT_TRUE(list->bindingButton()->isEnabled());
  saveShot("found-children");

  service.reply("/03/6/0", ok(nullptr));
  service.reply("/04/2", fake::Reply::withStatus(500));  // keeps what the screen wrote in the record
  app.tap(*list->bindingButton());
  settle();
  ASSERT_EQ(service.requestsTo("/03/6/0").size(), 1u);
  // One request binds all three: "50" with the relation it came with, "51" and "31" with the ones
  // just picked.
  EXPECT_EQ(service.requestsTo("/03/6/0")[0].params["students"], Json({{"50", "2"}, {"51", "3"}, {"31", "1"}}));
  // Bound children stand in front of the old ones. "31" was there before and is bound again, and
  // it still appears once.
  EXPECT_EQ(childIds(), (std::vector<std::string>{"50", "51", "31"})) << "a child already listed is not added twice";
  auto finish = topAs<ZQVRegisterFinishViewController>();
  ASSERT_TRUE(finish);
  EXPECT_EQ(finish->type(), 0) << "one of the parent's children has a class";
}

// The parent goes back while the binding is on its way: the service binds the child all the same,
// so the parent's children include it once the answer comes, and nothing is opened. When that
// parent has signed out and another parent has signed in meanwhile, the answer gives the second
// parent nothing.
TEST_F(ChildScreens, ABindingAnsweredAfterGoingBackGivesTheChildToTheParentWhoBoundIt) {
  // Both cases leave before the answer. In the first the bound child "50" joins the old "31"; in
  // the second the record belongs to another parent, whose only child "41" must stay the only one.
  const struct {
    const char* meanwhile;
    bool anotherParent;
    std::vector<std::string> childrenAfter;  // of the parent signed in when the answer comes
  } cases[] = {
      {"went back", false, {"50", "31"}},
      {"went back, signed out, another parent signed in", true, {"41"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    signIn(Json::array({child("31", "小明", true)}));
    {
      // Declared in a block of its own so that the test's pointer is gone at the end of it. The
      // navigation is then left as the owner, and the pop below can really destroy the screen.
      auto list = std::make_shared<ZQVBingDingChildListViewController>();
      list->setPageType(1);
      list->setPhone("13800138000");
      list->setDataSource({model(child("50", "小东", false, "2"))});
      push(list);
      list->tableViewDidSelectRowAtIndexPath(*list->tableview(), row(0));
      ASSERT_EQ(list->selectedArray().size(), 1u);
      service.reply("/03/6/0", fake::Reply::json(ok(nullptr)).delayed(0.5));
      service.reply("/04/2", fake::Reply::withStatus(500));  // keeps what the screen wrote in the record
      list->bingingCilck();
    }
    // Keeps hold of the navigation used so far, so that the final check looks at the same one even
    // after a sign-out and a new sign-in.
    auto below = navigation;
    // The depth expected after going back: one less than now.
    const auto stack = below->viewControllers().size() - 1;
    // The answer is half a second away: the parent is back, and the list gone, before it comes.
    std::weak_ptr<ui::ViewController> list = below->topViewController();
    below->popViewControllerAnimated(false);
    // Proves that the screen is destroyed although its request is still running, so the answer has
    // to be handled without it.
    EXPECT_TRUE(list.expired());
    EXPECT_EQ(childIds(), (std::vector<std::string>{"31"})) << "not yet answered";
    if (c.anotherParent) {
      ZQVUserInformation::outLogin();
      ZQVUserInformation::userInformationSucceed(ok({{"userId", "20002"}, {"userType", "G"}, {"realName", "赵敏"},
                                                     {"genearChilds", Json::array({child("41", "小丽", true)})}}));
    }
    settle();
    ASSERT_EQ(service.requestsTo("/03/6/0").size(), 1u);
    // The request was built before the change of parent and names the one who started it.
    EXPECT_EQ(service.requestsTo("/03/6/0")[0].params["userId"], "20001");
    EXPECT_EQ(childIds(), c.childrenAfter);
    EXPECT_EQ(below->viewControllers().size(), stack) << "nothing is opened";
    // The check above expects exactly one request, so the log is emptied before the next case.
    service.clearLog();
  }
}

// The parent goes back while a child's new name is on its way: the service has the name all the
// same, and so has the parent's record of the child once the answer comes.
TEST_F(ChildScreens, ANameAnsweredAfterGoingBackIsStillTheChilds) {
  signIn(Json::array({child("31", "小明", true)}));
  service.reply("/03/7", fake::Reply::json(ok(nullptr)).delayed(0.5));
  // The child's record itself, shared with the screen. Holding it here lets the test read the name
  // before and after the answer, when the screen is gone.
  auto record = ZQVUserInformation::loginUser()->genearChilds.at(0);
  {
    auto screen = std::make_shared<ZQVSettingUserNameViewController>();
    screen->setUserModel(record);
    push(screen);
    screen->nameField()->setText("王小东");
    screen->rightItemAction();
    // Makes sure that the saving has started before the test goes back; otherwise the later checks
    // would prove nothing.
    ASSERT_TRUE(screen->isSaving());
  }
  // The answer is half a second away: the parent is back, and the screen gone, before it comes.
  std::weak_ptr<ui::ViewController> screen = navigation->topViewController();
  // One less than the current depth. If the late answer still popped a screen, it would take one
  // more off than the parent did.
  const auto stack = navigation->viewControllers().size() - 1;
  navigation->popViewControllerAnimated(false);
  EXPECT_TRUE(screen.expired());
  EXPECT_EQ(str(record->realName), "小明") << "not yet answered";
  settle();
  ASSERT_EQ(service.requestsTo("/03/7").size(), 1u);
  EXPECT_EQ(service.requestsTo("/03/7")[0].params["userId"], "31");
  // Reads the name through the login record and not the saved pointer, so it shows what the rest
  // of the app would see.
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->genearChilds.at(0)->realName), "王小东");
  EXPECT_EQ(navigation->viewControllers().size(), stack) << "nothing more is popped";
}

// --- The children list ---

TEST_F(ChildScreens, TheChildrenListShowsTheSignedInParentsChildren) {
  signIn(Json::array());
  auto list = push(std::make_shared<ZQVMyChildViewController>());
  app.advance(0.2);
  EXPECT_TRUE(app.findByText("没有绑定孩子"));
  EXPECT_TRUE(test::UiEnvironment::isShown(*list->nochildView()));
  EXPECT_TRUE(list->tableview()->isHidden());
  EXPECT_EQ(list->nochildLable()->attributedText()->string(), "你当前没有绑定任何孩子，快快绑定孩子哟！");
  saveShot("no-children");

  // Changes the record directly, without the service, so the list can learn of these children only
  // by reading the record.
  ZQVUserInformation::loginUser()->genearChilds.push_back(ZQVLoginUserInfoModel::initDictionary(child("31", "小明", true)));
  ZQVUserInformation::loginUser()->genearChilds.push_back(ZQVLoginUserInfoModel::initDictionary(child("32", "小红", false)));
  const auto requests = service.requests().size();
  // Stands for the list coming back into view. It must rebuild its rows from the login record, and
  // the unchanged request count shows that it asked the service for nothing.
  list->viewWillAppear(false);
  app.advance(0.2);
  EXPECT_EQ(service.requests().size(), requests) << "shown again without a request";
  EXPECT_TRUE(app.findByText("我的孩子"));
  EXPECT_FALSE(test::UiEnvironment::isShown(*list->nochildView()));
  EXPECT_TRUE(app.findByText("实验小学 三年级2班"));
  auto second = std::dynamic_pointer_cast<ZQVUserInfoTableViewCell>(list->tableview()->cellForRowAtIndexPath(row(1)));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->othenLabel()->text().empty()) << "a child without classes shows only its name";
  saveShot("children");
  list->rightItemAction();
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVAddChildViewController>());
}

// --- One child's information ---

class ChildInformation : public ChildScreens {
 protected:
  // Replaces the shared picker with a local one, so that tests choose the pictures themselves. The
  // destructor takes it out again, because the picker is global and would reach other tests.
  ChildInformation() {
    picker = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(picker);
  }
  ~ChildInformation() override { kits::ImagePicker::setShared(nullptr); }

  // Signs in a parent of `record` and `other`, and opens the first child's information from the list.
  std::shared_ptr<ZQVChildInformationViewController> open(const Json& record) {
    // The second child is there so that removing the first leaves a list that can be checked.
    signIn(Json::array({record, child("32", "小红", false)}));
    auto screen = std::make_shared<ZQVChildInformationViewController>();
    // Passes the very record the login user holds, so changes the screen makes can be read back
    // through firstChild.
    screen->setUserModel(ZQVUserInformation::loginUser()->genearChilds.front());
    return push(screen);
  }
  std::shared_ptr<ZQVUserInfoModel> firstChild() { return ZQVUserInformation::loginUser()->genearChilds.front(); }
  std::filesystem::path pictureFile(const std::string& name) {
    auto path = app.root() / ("child-information-" + name);  // this test's own folder: shards run side by side
    // Writes a real PNG of one colour, 64 by 64, for the picker to load.
    auto bytes = ui::Image::withColor(ui::Color::rgb256(200, 60, 60), {64, 64})->pngData();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // Tests set the next picture here before they open the picker.
  std::shared_ptr<kits::LocalImagePicker> picker;
};

// The demo service's children carry their sex as the service does, as text the screen shows.
TEST_F(ChildInformation, TheDemoChildrenShowTheirSexAsText) {
  std::ifstream file(test::Environment::sourceDir() / "tools" / "demo" / "api" / "04" / "2.json");
  // Parsing without exceptions turns a missing or broken file into a value without "data", so the
  // check below fails clearly and nothing is thrown.
  const Json reply = Json::parse(file, nullptr, false);
  ASSERT_TRUE(reply.contains("data") && reply["data"].contains("genearChilds"));
  std::vector<std::string> shown;
  for (const auto& record : reply["data"]["genearChilds"]) shown.push_back(open(record)->sexLabel()->text());
  EXPECT_EQ(shown, (std::vector<std::string>{"男", "女", "女"}));
}

TEST_F(ChildInformation, RowsShowTheChildAsItsRecordReads) {
  // Covers the fallbacks: a missing or empty sex reads as unknown, a missing birthday shows a
  // fixed default date, and an unreadable one shows nothing. The name can be edited only with
  // isAuth "0". Another value such as "x" still shows the arrow, but the editor doesn't open.
  const struct {
    const char* name;
    Json extra;
    const char* sex;
    const char* birthday;
    bool arrow;
    bool nameOpensEditor;
  } cases[] = {
      {"authorised", {{"isAuth", "1"}, {"sex", "女"}, {"birthday", "2015-12-28"}}, "女", "2015年12月28日", false, false},
      {"editable", {{"isAuth", "0"}}, "未知", "1990年01月01日", true, true},
      {"other isAuth, bad birthday", {{"isAuth", "x"}, {"birthday", "abc"}, {"sex", ""}}, "未知", "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json record = child("31", "小明", false);
    // The row's values are laid over a plain child, so keys it doesn't name stay as they are or
    // stay missing.
    record.update(c.extra);
    auto screen = open(record);
    EXPECT_EQ(screen->sexLabel()->text(), c.sex);
    EXPECT_EQ(screen->birthdayLabel()->text(), c.birthday);
    EXPECT_EQ(!screen->aNameLabel()->isHidden(), c.arrow);
    EXPECT_EQ(screen->nameLabel()->text(), "小明");
    EXPECT_EQ(screen->zorviTitleLabel()->text(), "小明的账号");
    EXPECT_TRUE(screen->relativeLabel()->text().empty()) << "no relation, empty value";
    screen->nameClick();
    app.runUntilIdle();
    EXPECT_EQ(bool(topAs<ZQVSettingUserNameViewController>()), c.nameOpensEditor);
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(ChildInformation, TheLastClassShowsAndHidesTheJoinRow) {
  Json record = child("31", "小明", true, "2");
  // Adds a second class after the first. The screen shows only one, and the checks below expect
  // the last in the list.
  record["classes"].push_back({{"classId", "c9"}, {"className", "四年级1班"}, {"schoolName", "第二小学"}});
  auto screen = open(record);
  EXPECT_EQ(screen->classLabel()->text(), "四年级1班");
  EXPECT_EQ(screen->schoolLabel()->text(), "第二小学");
  EXPECT_TRUE(screen->addClassBgView()->isHidden());
  // With the join row hidden the background has to close up and end 10 points below the unbinding
  // row, leaving no gap.
  EXPECT_EQ(screen->bgview()->frame().maxY(), screen->deleChildBgView()->frame().maxY() + 10);
  EXPECT_EQ(screen->relativeLabel()->text(), ZQVRelationInfoDB::getItem("2").relationName);
  saveShot("child-information");

  navigation->popToRootViewControllerAnimated(false);
  auto classless = open(child("33", "小刚", false));
  EXPECT_FALSE(classless->addClassBgView()->isHidden());
  EXPECT_TRUE(classless->classLabel()->text().empty());
  // The join screen opened from here must receive this child, so that the look-up adds it without
  // asking which one is meant.
  classless->addClassClick();
  app.runUntilIdle();
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join);
  EXPECT_EQ(str(join->childModel()->userId), "33");
}

TEST_F(ChildInformation, ThePasswordIsHiddenUntilTheToggleShowsIt) {
  Json record = child("31", "小明", false);
  record["account"] = "s1001";
  record["passwordPlaintext"] = "abc123";
  auto screen = open(record);
  EXPECT_EQ(screen->zorviLabel()->text(), "s1001");
  // Walks through three states with a toggle between them: hidden at first, shown after one click
  // and hidden after the next. The labels for hiding and showing must swap each time as well.
  for (bool shown : {false, true, false}) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(test::UiEnvironment::isShown(*screen->passWordLabel()), shown);
    EXPECT_EQ(!screen->passWordHideLabel()->isHidden(), shown);
    EXPECT_EQ(!screen->passWordShowLabel()->isHidden(), !shown);
    screen->hidePasswordClick();
  }
  // The label holds the password whether it's visible or not, so hiding is a matter of visibility
  // and not of the text.
  EXPECT_EQ(screen->passWordLabel()->text(), "abc123");
}

TEST_F(ChildInformation, ChangesAreWrittenOnlyWhenTheServiceAccepts) {
  const auto relation = ZQVRelationInfoDB::getItem("1");
  const struct {
    const char* name;
    const char* path;
    // Makes the change through the method a picker would call with its choice.
    std::function<void(ZQVChildInformationViewController&)> change;
    // Returns what the screen shows in the form used by "after". Relation and birthday are
    // displayed differently from how they are stored, so the expected display is turned back into
    // the raw value; a wrong display comes back as it is and appears in the failure message.
    std::function<std::string(ZQVChildInformationViewController&)> shown;
    // Reads the same value from the child's record. The sex is stored as the displayed word
    // although its code "2" is sent.
    std::function<std::string(ZQVUserInfoModel&)> stored;
    const char* after;
    Json params;
  } cases[] = {
      {"sex", "/03/8", [](auto& s) { s.sexListModel("2"); }, [](auto& s) { return s.sexLabel()->text(); },
       [](auto& m) { return str(m.sex); }, "女", {{"userId", "31"}, {"sex", "2"}, {"isCurUser", "0"}}},
      {"relation", "/03/9", [&](auto& s) { s.relationPickerPickerViewNotice(relation); },
       [&](auto& s) { return s.relativeLabel()->text() == relation.relationName ? std::string("1") : s.relativeLabel()->text(); },
       [](auto& m) { return str(m.relationid); }, "1", {{"userId", "20001"}, {"childUserId", "31"}, {"relation", "1"}}},
      {"birthday", "/03/20", [](auto& s) { s.datePickerPickerViewNotice("2014-03-05"); },
       [](auto& s) { return s.birthdayLabel()->text() == "2014年03月05日" ? std::string("2014-03-05") : s.birthdayLabel()->text(); },
       [](auto& m) { return str(m.birthday); }, "2014-03-05", {{"userId", "31"}, {"birthday", "2014-03-05"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(child("31", "小明", false));
    auto model = firstChild();
    const std::string before = c.stored(*model);
    // A refusal by the service and an HTTP error must both leave the record alone. Each sends one
    // request, so two are in the log before the change that succeeds.
    for (const auto& failure : {fake::Reply::result(0, "修改失败"), fake::Reply::withStatus(500)}) {
      service.reply(c.path, failure);
      c.change(*screen);
      settle();
      EXPECT_EQ(c.stored(*model), before) << "a failure keeps the record";
      app.advance(3.0);
    }
    EXPECT_TRUE(service.requestsTo(c.path).size() == 2);
    service.reply(c.path, fake::Reply::result(1, ""));
    c.change(*screen);
    // A second change during the first must be dropped: two failures and one success make three
    // requests, not four.
    c.change(*screen);
    settle();
    ASSERT_EQ(service.requestsTo(c.path).size(), 3u) << "one change at a time";
    EXPECT_EQ(service.requestsTo(c.path).back().params, c.params);
    EXPECT_EQ(c.stored(*model), c.after);
    EXPECT_EQ(c.shown(*screen), c.after);
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(ChildInformation, UnbindingAsksFirstThenLeavesTheListWithoutTheChild) {
  auto screen = open(child("31", "小明", true, "2"));
  service.reply("/03/10", fake::Reply::result(1, ""));
  // Asks for the unbinding twice in this test, first cancelling and then confirming. Only the
  // confirmation may reach the service.
  screen->submitClick();
  ASSERT_EQ(alertText(), "解除绑定的孩子，你将不能查看和孩子相关的信息，确定要这样做。");
  auto cancel = app.findByText("取消");
  ASSERT_TRUE(cancel);
  app.tap(*cancel);
  settle();
  EXPECT_TRUE(service.requestsTo("/03/10").empty()) << "cancel sends nothing";

  screen->submitClick();
  auto confirm = app.findByText("确定");
  ASSERT_TRUE(confirm);
  app.tap(*confirm);
  settle();
  ASSERT_EQ(service.requestsTo("/03/10").size(), 1u);
  // The relation comes from the child's record; the stranger below has none, and its request
  // leaves the key out.
  EXPECT_EQ(service.requestsTo("/03/10")[0].params, (Json{{"userId", "20001"}, {"childUserId", "31"}, {"relation", "2"}}));
  EXPECT_EQ(childIds(), (std::vector<std::string>{"32"}));
  EXPECT_EQ(navigation->topViewController(), host);

  // A child no longer among the parent's: the list stays, the screen still closes.
  auto stranger = std::make_shared<ZQVChildInformationViewController>();
  stranger->setUserModel(ZQVUserInfoModel::initDictionary(child("77", "外人", false)));
  push(stranger);
  // Skips the question and unbinds directly. The accepting reply set earlier still answers this
  // path.
  stranger->deleteChild();
  settle();
  EXPECT_EQ(childIds(), (std::vector<std::string>{"32"}));
  EXPECT_EQ(service.requestsTo("/03/10").back().params, (Json{{"userId", "20001"}, {"childUserId", "77"}}))
      << "no relation, none sent";
  EXPECT_EQ(navigation->topViewController(), host);
}

TEST_F(ChildInformation, AnAlbumPhotoIsUploadedForTheChild) {
  // A success replaces the old picture address with the one in the reply, or with nothing if the
  // reply names none. A refusal keeps the old one.
  const struct {
    const char* name;
    fake::Reply reply;
    const char* avatar;
  } cases[] = {
      {"new address", fake::Reply::result(1, "", {{"avatar", "http://pictures.test/c31.png"}}), "http://pictures.test/c31.png"},
      {"reply without avatar", fake::Reply::result(1, "", Json::object()), ""},
      {"reply without data", fake::Reply::result(1, ""), ""},
      {"refused", fake::Reply::result(0, "图片格式不支持"), "http://pictures.test/old.png"},
  };
  Json record = child("31", "小明", false);
  record["avatar"] = "http://pictures.test/old.png";
  auto screen = open(record);
  service.reply("/04/2", fake::Reply::withStatus(500));  // keeps what the screen wrote in the record
  const auto albumBefore = kits::LocalImagePicker::albumPictures().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the old address, so the result of the row before can't pass for its
    // own.
    screen->userModel()->avatar = "http://pictures.test/old.png";
    picker->setChoices({pictureFile("p.png")});
    service.reply("/03/5", c.reply);
    // Choosing index 0 takes the picture from the album through the picker prepared above.
    screen->actionSheetClickedButtonAtIndex(0, 0);
    settle();
    EXPECT_EQ(service.requestsTo("/03/5").back().params, (Json{{"file", "useravatar.png"}, {"userId", "31"}, {"isCurUser", "0"}}));
    EXPECT_EQ(str(screen->userModel()->avatar), c.avatar);
    // str gives the same empty text for a missing address and an empty one, so the optional itself
    // is checked as well.
    EXPECT_EQ(screen->userModel()->avatar.has_value(), *c.avatar != '\0') << "none, not an empty address";
    EXPECT_FALSE(screen->isBusy());
    app.advance(3.0);
  }
  // Four rows add four pictures, including the one the service refused, so saving to the album
  // doesn't depend on the upload's success.
  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), albumBefore + std::size(cases))
      << "each picture picked from the album is saved into it";
}

TEST_F(ChildInformation, ASignInWhileThePickerIsOpenEndsThePick) {
  auto screen = open(child("31", "小明", false));
  picker->setChoices({pictureFile("q.png")});
  // The pick is still open after this call, as the app hasn't run yet to deliver the prepared
  // picture.
  screen->actionSheetClickedButtonAtIndex(0, 0);
  EXPECT_TRUE(screen->isPicking());
  // Ends the pick before its picture arrives. Running the app afterwards would deliver it, and the
  // empty log proves that it isn't uploaded.
  sys::NotificationCenter::defaultCenter().post("CHILDINFORMATIONVIEW_PHOTOCAMERA");
  EXPECT_FALSE(screen->isPicking());
  settle();
  EXPECT_TRUE(service.requestsTo("/03/5").empty()) << "the ended pick's picture is dropped";
  // No pick is open any more, so the same notification must neither close the screen nor open
  // another.
  sys::NotificationCenter::defaultCenter().post("CHILDINFORMATIONVIEW_PHOTOCAMERA");
  settle();
  EXPECT_EQ(navigation->topViewController(), screen) << "posted later it changes nothing";
}

}  // namespace
