/*
 * Drives a class's member list, the chooser of a pupil's parents and the member card through a
 * running app whose service answers with canned JSON. The fixture installs telephone and message
 * fakes, signs a parent in, launches, then sets replies for "/001/04/1" (members) and "/001/04/2"
 * (a pupil's parents). A test puts a screen into a new navigation controller, calls its delegate
 * methods or taps its buttons, lets the main loop settle, and checks the top screen, visible
 * texts, recorded requests or fakes. Members stay stored within a test, so a second open() starts
 * from what the first left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QueueGate.h"
#include "SectionKeys.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "contacts/screens/ZQVClassAddressChooseMemberListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVClassCardViewController.h"
#include "contacts/screens/ZQVContactClassChooseMemberListTableViewCell.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "groups/ZQVChatPersonModel.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "messaging/ChatViewController.h"
#include "support/app/AppEnvironment.h"
#include "support/core/Patience.h"
#include "support/service/HeldReply.h"
#include "support/ui/AppBar.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

using sys::Json;

namespace {

// The members are chosen so that taps end differently: teachers, pupils whose ids parentsOf()
// answers differently, and 20001, the signed-in parent. The names spread over the sections C (陈晨),
// L (李小明), W (王小红, 王芳) and # (3号). The digits "138" occur only in the numbers of 张老师 and 王芳, which
// the search test relies on, so a changed name or number here shifts expectations further down.
Json classSeven() {
  return {{"classId", "7001"},
          {"teachers", Json::array({{{"userId", "20009"}, {"userType", "T"}, {"realName", "张老师"}, {"mobile", "138-0013-8001"},
                                     {"isImUser", "1"}, {"subjects", Json::array({{{"subjectId", "1"}, {"subjectName", "语文"}},
                                                                                  {{"subjectId", "2"}, {"subjectName", "数学"}}})}},
                                    {{"userId", "20010"}, {"userType", "T"}, {"realName", "刘老师"}, {"mobile", ""}, {"isImUser", "0"}}})},
          {"students", Json::array({{{"userId", "30001"}, {"userType", "S"}, {"realName", "李小明"}, {"mobile", ""}},
                                    {{"userId", "30002"}, {"userType", "S"}, {"realName", "王小红"}, {"mobile", "13900000000"}, {"isImUser", "1"}},
                                    {{"userId", "30003"}, {"userType", "S"}, {"realName", "陈晨"}, {"mobile", ""}},
                                    {{"userId", "30004"}, {"userType", "S"}, {"realName", "3号"}, {"mobile", ""}},
                                    {{"userId", "20001"}, {"userType", "G"}, {"realName", "王芳"}, {"mobile", "13800138000"}},
                                    {{"userType", "S"}, {"realName", "无名"}}})}};
}

// Two parents lead to the chooser and one leads straight to that parent's card. For other pupils
// the array is empty: 30002, who has a number and chat, still gets a card, while 30004 has neither
// and ends in a notice.
Json parentsOf(const std::string& student) {
  if (student == "30001")
    return Json::array({{{"userId", "20031"}, {"userType", "G"}, {"realName", "李爸爸"}, {"relation", "1"}, {"isImUser", "1"}, {"mobile", "13600000001"}},
                        {{"userId", "20032"}, {"userType", "G"}, {"realName", "李妈妈"}, {"relation", "2"}, {"isImUser", "0"}, {"mobile", "13600000002"}}});
  if (student == "30003")
    return Json::array({{{"userId", "20033"}, {"userType", "G"}, {"realName", "陈爸爸"}, {"relation", "1"}, {"isImUser", "1"}}});
  return Json::array();
}

class ClassMembers : public ::testing::Test {
 protected:
  // The profile sets the screen size. It is passed up from derived fixtures because gtest creates
  // a fixture through its default constructor, leaving a test no place to choose one.
  explicit ClassMembers(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : app(profile) {}
  void SetUp() override {
    // Both fakes are in place before the launch, so the app runs with them from the start. The
    // fixture keeps its own pointers to read back what was dialled or composed.
    telephony = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephony);
    composer = std::make_shared<kits::LocalMessageComposer>();
    kits::MessageComposer::setShared(composer);
    app.storeSignIn(test::AppEnvironment::parent());
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
    // These are defaults: a test that calls reply() or handle() again for the same path gets its
    // own answer from then on.
    app.service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", classSeven()}});
    app.service.handle("/001/04/2", [](const fake::Request& request) {
      return fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", parentsOf(request.params.value("userId", ""))}});
    });
  }
  void TearDown() override {
    // The screens are let go and their remaining work is run while the fakes are still installed;
    // only then are the shared slots emptied for the next test.
    navigation.reset();
    app.runUntilIdle();
    kits::Telephony::setShared(nullptr);
    kits::MessageComposer::setShared(nullptr);
  }
  // Runs what is queued, moves the clock half a second on, then runs what became due through that.
  // Use it after a step that pushes or pops a screen.
  void settle() {
    app.runUntilIdle();
    app.advance(0.5);
    app.runUntilIdle();
  }
  // Each call builds a new screen and a new navigation controller, which replaces the one in
  // `navigation`. It returns after settling, so the service's answer has already been applied; a
  // test that wants to see the waiting state has to build the screen itself.
  std::shared_ptr<ZQVClassAddressMemberListViewController> open() {
    ZQVClassInfoModel info;
    info.classId = "7001";
    info.className = "3班";
    auto screen = ZQVClassAddressMemberListViewController::initWithClassInfo(info);
    navigation = std::make_shared<ui::NavigationController>(screen);
    test::paintAppBar(*navigation->navigationBar());
    app.show(navigation);
    settle();
    return screen;
  }
  // Chooses the member with that name in the list; false when none is listed.
  bool selectMember(ZQVClassAddressMemberListViewController& screen, const std::string& name) {
    // A section is an object with a single key, its title, whose value is the array of rows;
    // begin().value() therefore gives the rows. The positions in these arrays serve directly as
    // the table's section and row.
    const auto& sections = screen.dataSource();
    for (std::size_t s = 0; s < sections.size(); ++s) {
      const auto& rows = sections[s].begin().value();
      for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].value("name", "") != name) continue;
        // The delegate method is called directly, so the row need not be scrolled into view. The
        // first row with the name wins, and names in the test data are therefore kept distinct.
        screen.tableViewDidSelectRowAtIndexPath(*screen.tableview(), {int(s), int(r)});
        return true;
      }
    }
    // ADD_FAILURE records the failure without leaving the test, hence the return value:
    // tapMember() skips the wait, and a caller can stop with ASSERT_TRUE.
    ADD_FAILURE() << name << " is not listed";
    return false;
  }
  // Taps the member with that name in the list, and waits for what it opens.
  void tapMember(ZQVClassAddressMemberListViewController& screen, const std::string& name) {
    if (selectMember(screen, name)) settle();
  }
  // Gives null when the top screen is of another type, so ASSERT_TRUE on the result checks which
  // screen was opened before its members are used.
  template <class T>
  std::shared_ptr<T> topAs() const {
    return std::dynamic_pointer_cast<T>(navigation->topViewController());
  }

  test::AppEnvironment app;
  std::shared_ptr<kits::LocalTelephony> telephony;
  std::shared_ptr<kits::LocalMessageComposer> composer;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ClassMembers, TeachersFirstThenLettersTheOverlayOnlyWhileEmpty) {
  // Built by hand instead of with open(), which settles and would return only after the overlay
  // had gone.
  ZQVClassInfoModel info;
  info.classId = "7001";
  info.className = "3班";
  auto screen = ZQVClassAddressMemberListViewController::initWithClassInfo(info);
  navigation = std::make_shared<ui::NavigationController>(screen);
  test::paintAppBar(*navigation->navigationBar());
  app.show(navigation);
  app.advance(0.3);
  ASSERT_TRUE(screen->HUD()) << "an empty class waits for the service";
  EXPECT_EQ(screen->HUD()->labelText(), "加载数据...");
  app.advance(3);
  settle();
  EXPECT_FALSE(test::UiEnvironment::isShown(*screen->HUD()));
  // The teachers' section comes before the letters and # closes the list. That fixes the positions
  // used below: 老师 is 0, C 1, L 2, W 3 and # 4.
  EXPECT_EQ(sectionKeysOf(screen->dataSource()), (std::vector<std::string>{"老师", "C", "L", "W", "#"}));
  EXPECT_EQ(screen->dataSource()[0].begin().value().size(), 2u);
  EXPECT_TRUE(app.findByText("3班"));
  ASSERT_EQ(app.requestsTo("/001/04/1").size(), 1u);
  EXPECT_EQ(app.requestsTo("/001/04/1")[0].params, (Json{{"classId", "7001"}}));
  std::filesystem::create_directories("screenshots/contacts");
  app.screenshot("screenshots/contacts/class-members.png");

  // Reopened, the stored members show at once; the service is asked again all the same.
  screen = open();
  EXPECT_FALSE(screen->HUD()) << "stored members show at once, without the overlay";
  // The count covers the whole test: one request from the first opening and one from this one.
  EXPECT_EQ(app.requestsTo("/001/04/1").size(), 2u);
  auto& table = *screen->tableview();
  // No member sits under Q, so the index title has no section and gives -1; W gives its position,
  // 3; the star leads to the top, 0.
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(table, "Q", 0), -1);
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(table, "W", 0), 3);
  EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(table, "★", 0), 0);
}

TEST_F(ClassMembers, AFailedRefreshKeepsTheListAndSaysSo) {
  // This opening succeeds and stores the members, which the failing ones below must leave alone.
  open();
  // The result code stays "1" in both replies. What fails is the shape of the data, an array of
  // numbers and then a plain text where an object with teachers and students is expected.
  for (const Json& data : {Json::array({1, 2}), Json("members")}) {
    SCOPED_TRACE(data.dump());
    app.service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", data}});
    auto screen = open();
    EXPECT_TRUE(app.findByText("获取班级成员信息失败，请稍后重试"));
    EXPECT_EQ(sectionKeysOf(screen->dataSource()), (std::vector<std::string>{"老师", "C", "L", "W", "#"}));
  }
}

TEST_F(ClassMembers, ATapOpensWhomTheMemberStandsFor) {
  struct Case {
    const char* name;
    const char* opens;  // "card", "chooser", "profile" or nothing
    const char* shown;  // the card's name, or a notice
    // Whether the tap asks "/001/04/2". Neither the teacher nor the signed-in parent needs that
    // question; the pupils do, even those for whom the answer is empty.
    bool asksParents;
  } cases[] = {
      {"张老师", "card", "张老师", false},
      {"李小明", "chooser", nullptr, true},
      {"陈晨", "card", "陈晨爸爸", true},
      {"王小红", "card", "王小红", true},
      {"3号", nullptr, "网络异常稍后重试", true},
      {"王芳", "profile", nullptr, false},
  };
  // One list serves all the cases, so each has to end with that list on top again.
  auto screen = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests add up over the cases, so the count is taken before the tap and only the difference
    // is checked.
    const auto asked = app.requestsTo("/001/04/2").size();
    tapMember(*screen, c.name);
    EXPECT_EQ(app.requestsTo("/001/04/2").size(), asked + (c.asksParents ? 1 : 0));
    const std::string opens = c.opens ? c.opens : "";
    if (opens == "card") {
      auto card = topAs<ZQVClassCardViewController>();
      ASSERT_TRUE(card);
      EXPECT_EQ(card->nikeNameLabel()->text(), c.shown);
    } else if (opens == "chooser") {
      auto chooser = topAs<ZQVClassAddressChooseMemberListViewController>();
      ASSERT_TRUE(chooser);
      EXPECT_EQ(chooser->dataSource().size(), 2u);
      EXPECT_EQ(chooser->realName(), "李小明");
    } else if (opens == "profile") {
      EXPECT_TRUE(topAs<ZQVUserInformationViewController>());
    } else {
      app.advance(1);  // the error notice follows a moment later
      app.runUntilIdle();
      EXPECT_EQ(navigation->topViewController(), screen);
      EXPECT_TRUE(app.findByText(c.shown));
    }
    // Brings the list back on top for the next case, without animation. After the notice case it
    // is there already.
    navigation->popToViewController(screen, false);
    settle();
  }
}

TEST_F(ClassMembers, TheChooserListsTheParentsAndOpensTheirCards) {
  auto screen = open();
  tapMember(*screen, "李小明");
  auto chooser = topAs<ZQVClassAddressChooseMemberListViewController>();
  ASSERT_TRUE(chooser);
  EXPECT_TRUE(app.findByText("孩子关系"));
  EXPECT_TRUE(app.findByText("李小明爸爸"));
  EXPECT_TRUE(app.findByText("李小明妈妈"));
  app.screenshot("screenshots/contacts/chooser.png");
  // Row 0 is the first entry of parentsOf("30001"), the father with id 20031.
  chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableview(), {0, 0});
  settle();
  auto card = topAs<ZQVClassCardViewController>();
  ASSERT_TRUE(card);
  // The title is made from the pupil's name and the relation, "1" giving 爸爸, and not from the
  // parent's own name: the service calls him 李爸爸, the card 李小明爸爸.
  EXPECT_EQ(card->nikeNameLabel()->text(), "李小明爸爸");
  EXPECT_EQ(card->member().userID, "20031");
  // The signed-in parent among the parents opens the own profile.
  navigation->popToViewController(chooser, false);
  settle();
  auto me = std::make_shared<ZQVClassMember>();
  me->userID = "20001";
  me->relation = "2";
  // The service's answer has no parent with the signed-in id, so the chooser's rows are replaced
  // by a single one that has it.
  chooser->setDataSource({me});
  chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableview(), {0, 0});
  settle();
  EXPECT_TRUE(topAs<ZQVUserInformationViewController>());
}

TEST_F(ClassMembers, SearchFindsNamesAndNumbersAndShowsTheLatestText) {
  auto screen = open();
  auto search = screen->searchController();
  // Both texts match two members, "老师" the two teachers and "138" 张老师 and 王芳. The size alone would
  // not tell the answers apart, which is why the names are compared too.
  screen->searchBarTextDidChange(*screen->searchBar(), "老师");
  screen->searchBarTextDidChange(*screen->searchBar(), "138");
  app.runUntilIdle();
  const auto& results = search->resultsSource();
  ASSERT_EQ(results.size(), 2u) << "only the latest text's results";
  EXPECT_EQ(results[0].value("name", ""), "张老师");
  EXPECT_EQ(results[1].value("name", ""), "王芳");
  // Emptied by hand first: the check then shows that an empty text adds no rows, where a plain
  // substring search would match everybody.
  search->resultsSource().clear();
  screen->searchBarTextDidChange(*screen->searchBar(), "");
  app.runUntilIdle();
  EXPECT_TRUE(search->resultsSource().empty());
  // "张" found its member, and "芳" is typed before that answer reaches the main loop: the answer
  // for "张" is dropped, and only "芳"'s shows.
  auto shownNames = [&] {
    std::vector<std::string> names;
    for (const auto& row : search->resultsSource()) names.push_back(row.value("name", ""));
    return names;
  };
  screen->searchBarTextDidChange(*screen->searchBar(), "张");
  {
    // The gate lives only inside this block. Within it runDue() lets the main loop take the
    // waiting answer for "张"; after it runUntilIdle() can let the search for "芳" finish.
    QueueGate gate(*screen->searchQueue());
    screen->searchBarTextDidChange(*screen->searchBar(), "芳");
    sys::MainLoop::shared().runDue();
    EXPECT_TRUE(shownNames().empty()) << "an older text's answer";
  }
  app.runUntilIdle();
  EXPECT_EQ(shownNames(), std::vector<std::string>{"王芳"});
  // A result opens as a row of the list does.
  screen->searchBarTextDidChange(*screen->searchBar(), "张");
  app.runUntilIdle();
  ASSERT_EQ(search->resultsSource().size(), 1u);
  screen->searchControllerTableViewDidSelectRowAtIndexPath(*search->searchResultsTableView(), {0, 0});
  settle();
  EXPECT_TRUE(topAs<ZQVClassCardViewController>());
}

TEST_F(ClassMembers, LeavingCancelsAPendingParentQuery) {
  // One parent, so an answer that was still accepted would push a card over the other screen and
  // fail the last check.
  test::HeldReply parents(fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", parentsOf("30003")}}));
  // Takes the place of the handler from SetUp, and has to do so before the row is chosen.
  app.service.handle("/001/04/2", parents.handler());
  auto screen = open();
  // The row chosen without a settle, which would wait for the answer; the parent leaves once the
  // query has reached the service, before its answer.
  ASSERT_TRUE(selectMember(*screen, "陈晨"));
  // The condition is polled while the main loop is run, because the request needs the loop to get
  // under way. Without this wait the screen might be left before there was a query to cancel.
  ASSERT_TRUE(test::waitFor([&] { return !app.requestsTo("/001/04/2").empty(); },
                            [] { sys::MainLoop::shared().runDue(); }))
      << "the query is on its way";
  auto away = std::make_shared<BaseViewController>();
  navigation->pushViewController(away, false);
  // Released only after the push, so the answer arrives when the list is no longer on top.
  parents.release();
  settle();
  EXPECT_EQ(navigation->topViewController(), away) << "the answer of a cancelled query opens nothing";
}

// --- The member card ---

ZQVClassMember member(const char* userId, const char* type, const char* name, const char* im, const char* mobile) {
  // The relation and the subjects keep their defaults; a test that needs them sets them on the
  // returned member.
  ZQVClassMember m;
  m.userID = userId;
  m.userType = type;
  m.realName = name;
  m.isImUser = im;
  m.mobile = mobile;
  return m;
}

class ClassCard : public ClassMembers {
 protected:
  explicit ClassCard(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : ClassMembers(profile) {}
  // The name and the bound flag are set before the push, so they are there when the card appears.
  // A plain screen lies beneath it, which makes the card a pushed screen as it is when opened from
  // the list.
  std::shared_ptr<ZQVClassCardViewController> show(const ZQVClassMember& person, const std::string& realName, bool bound) {
    auto card = ZQVClassCardViewController::initWithClassMember(person);
    card->setRealName(realName);
    card->setBindZazarir(bound);
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<BaseViewController>());
    app.show(navigation);
    navigation->pushViewController(card, false);
    settle();
    return card;
  }
  static std::vector<std::string> titles(const ZQVClassCardViewController& card) {
    std::vector<std::string> out;
    for (const auto& button : card.contactButtons()) out.push_back(button->currentTitle());
    return out;
  }
};

TEST_F(ClassCard, TheNameSubjectsAndBottomFollowThePerson) {
  ZQVClassMember teacher = member("20009", "T", "张老师", "1", "13800138001");
  teacher.subjects = {ZQVTeacherSubjectModel{}, ZQVTeacherSubjectModel{}};
  teacher.subjects[0].subjectName = "语文";
  teacher.subjects[1].subjectName = "数学";
  ZQVClassMember father = member("20031", "G", "李爸爸", "1", "13600000001");
  father.relation = "1";
  struct Case {
    const char* what;
    ZQVClassMember person;
    // For a teacher or a pupil this is the person's own name. For a parent it is the child's: 李小明
    // with relation "1" is shown as 李小明爸爸.
    const char* realName;
    // False stands with the pupil who has no parents. Although that pupil is on chat (isImUser
    // "1"), the bar stays empty and the invitation shows.
    bool bound;
    const char* name;
    const char* subjects;  // nullptr: no subject block
    std::vector<std::string> bar;  // empty: the invitation shows
  } cases[] = {
      {"a teacher", teacher, "张老师", true, "张老师", "语文/数学", {"加好友", "发消息"}},
      {"a teacher without subjects or chat", member("20010", "T", "刘老师", "0", ""), "刘老师", true, "刘老师", "暂无任课", {}},
      {"a parent", father, "李小明", true, "李小明爸爸", nullptr, {"加好友", "发消息"}},
      {"a pupil without parents, on chat", member("30002", "S", "王小红", "1", "13900000000"), "王小红", false, "王小红", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto card = show(c.person, c.realName, c.bound);
    EXPECT_EQ(card->nikeNameLabel()->text(), c.name);
    // A null expectation means a hidden block. A teacher without subjects still has the block,
    // with 暂无任课 in it; two subjects are joined as 语文/数学.
    EXPECT_EQ(card->subjectbgview()->isHidden(), c.subjects == nullptr);
    if (c.subjects) {
      EXPECT_EQ(card->subjectLabel()->text(), c.subjects);
    }
    EXPECT_EQ(titles(*card), c.bar);
    EXPECT_EQ(card->inviteBtn()->isHidden(), !c.bar.empty());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
  }
  // Once the teacher is a friend, the next appearance offers the call.
  ZQVChatPersonModel::personListWithArray(Json::array({Json{{"userId", "20009"}, {"realName", "张老师"}, {"isImUser", "1"}}}), 1);
  // A new card is needed, since the buttons follow the friendship as it stands when the card
  // appears. 加好友 has given way to 打电话, while 发消息 keeps its place.
  auto card = show(teacher, "张老师", true);
  EXPECT_EQ(titles(*card), (std::vector<std::string>{"打电话", "发消息"}));
  const auto& bar = card->contactButtons();
  // Each title has room for its three characters beside its picture.
  for (const auto& button : bar) {
    // sizeThatFits tells what the title needs, so a narrower title rectangle would mean cut-off
    // text.
    EXPECT_GE(button->titleRect().width(), button->titleLabel()->sizeThatFits({200, 49}).width);
    EXPECT_DOUBLE_EQ(button->titleRect().x() - button->imageRect().maxX(), 5) << "picture and title 5 points apart";
  }
  // On the 375-point screen one point is taken off and the rest halved, (375 - 1) / 2 = 187, and
  // half a point added: the second button starts at 187.5.
  EXPECT_NEAR(bar[1]->frame().x(), (375 - 1) / 2.0 + 0.5, 1e-9);
  app.screenshot("screenshots/contacts/card-teacher.png");
  // The call dials the cleaned number; a message opens the chat.
  app.tap(*bar[0]);
  app.runUntilIdle();
  ASSERT_EQ(telephony->openedURLs().size(), 1u);
  EXPECT_EQ(telephony->openedURLs()[0], "tel:13800138001");
  app.tap(*bar[1]);
  settle();
  auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->chatter(), "20009");
}

TEST_F(ClassCard, RefusalsAndTheInvitation) {
  auto card = show(member("20010", "T", "刘老师", "0", "abc"), "刘老师", true);
  // contactAction() goes by the tag of the button it is given. The invitation button is therefore
  // borrowed below, with its tag set to the call and message codes in turn.
  card->contactAction(*card->inviteBtn());  // no such code: nothing
  card->inviteBtn()->setTag(ZQVClassCardViewController::kCallCode);
  card->contactAction(*card->inviteBtn());
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("该成员电话号码无效"));
  // The number "abc" is refused before anything is dialled, so the notice is the sole effect.
  EXPECT_TRUE(telephony->openedURLs().empty());
  card->inviteBtn()->setTag(ZQVClassCardViewController::kMessageCode);
  card->contactAction(*card->inviteBtn());
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("该成员尚未注册聊天服务"));
  EXPECT_EQ(navigation->topViewController(), card);

  struct Case {
    const char* mobile;
    // Dashes and spaces go and a leading plus stays: "+86 139 0000 0000" becomes "+8613900000000".
    // With no number the message is still composed, but without recipients.
    std::vector<std::string> to;
    kits::ComposeResult result;
    const char* notice;
  } cases[] = {{"139-0000-0000", {"13900000000"}, kits::ComposeResult::Sent, "短信已发送"},
               {"", {}, kits::ComposeResult::Cancelled, "短信未发送"},
               {"+86 139 0000 0000", {"+8613900000000"}, kits::ComposeResult::Failed, "短信未发送"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mobile);
    // Set before the tap, because the fake composer reports this result as soon as the message is
    // composed.
    composer->setResult(c.result);
    auto pupil = show(member("30002", "S", "王小红", "0", c.mobile), "王小红", false);
    ASSERT_FALSE(pupil->inviteBtn()->isHidden());
    app.tap(*pupil->inviteBtn());
    app.runUntilIdle();
    ASSERT_FALSE(composer->composed().empty());
    // One composer serves the three cases, so the last message is the one that belongs to this
    // tap.
    EXPECT_EQ(composer->composed().back().recipients, c.to);
    EXPECT_TRUE(app.findByText(c.notice));
    // The last two cases expect the same text, and a notice left over from one would satisfy the
    // next.
    app.advance(4);  // the notice goes
    app.runUntilIdle();
  }
}

TEST_F(ClassCard, TheHeadFitsTheScreen) {
  // The head is 255 points high on a 568-point screen and grows in proportion above that: 667 *
  // 255 / 568 is about 299.4. It does not shrink below 255, as the 480-point screen shows, where
  // the proportion would give about 215.5.
  EXPECT_EQ(ZQVClassCardViewController::headHeightForWidth(320, 568), 255);
  EXPECT_EQ(ZQVClassCardViewController::headHeightForWidth(320, 480), 255);
  EXPECT_NEAR(ZQVClassCardViewController::headHeightForWidth(375, 667), 667 * 255.0 / 568, 1e-9);
  auto card = show(member("20009", "T", "张老师", "1", ""), "张老师", true);
  EXPECT_NEAR(card->headbgview()->frame().height(), 667 * 255.0 / 568, 1e-9);
}

class SmallScreenCard : public ClassCard {
 protected:
  // Repeats the card on the 320 by 568 screen, where the head keeps its base height and can be
  // compared exactly.
  SmallScreenCard() : ClassCard(sys::DeviceProfile::iPhone5()) {}
};

TEST_F(SmallScreenCard, TheHeadIs255HighAndTheInvitationGreen) {
  auto card = show(member("30002", "S", "王小红", "1", "13900000000"), "王小红", false);
  EXPECT_EQ(card->headbgview()->frame().height(), 255);
  ASSERT_FALSE(card->inviteBtn()->isHidden());
  const ui::Rect button = test::UiEnvironment::frameInWindow(*card->inviteBtn());
  // The height cancels out: the button's top edge lies 71 points above the bottom of the screen,
  // at 497.
  EXPECT_NEAR(button.maxY(), 568 - 71 + button.height(), 1e-9);
  // The colour is read 4 points in from the left edge at half height. The tolerance of 0.03 is a
  // little under 8 steps of 256.
  const ui::Color c = test::UiEnvironment::colorAt(app.snapshot(), {button.x() + 4, button.y() + button.height() / 2});
  EXPECT_NEAR(c.r, 141.0 / 256, 0.03);
  EXPECT_NEAR(c.g, 201.0 / 256, 0.03);
  EXPECT_NEAR(c.b, 55.0 / 256, 0.03);
}

}  // namespace
