/*
 * Runs the class address book end to end inside a launched app: a scripted service answers the
 * requests, and the tests check what was sent, stored, shown and dialled. The fixture signs a
 * parent in, launches, then builds a class details screen and goes from it to the member list;
 * tests go on from there to a member's page or a chat. The current navigation controller is shared
 * state, so a class must be opened before a member is tapped. Replies have to be scripted before
 * the step that asks for them, and the clock must be advanced and the queue drained before the
 * screen is read.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SectionKeys.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "classes/ClassesHooks.h"
#include "classes/ZQVClassCell.h"
#include "classes/ZQVClassDetailsViewController.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVCommunicationClassMemberDetailViewController.h"
#include "contacts/screens/ZQVCommunicationUserContactView.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVClassMemberModel.h"
#include "kits/MessageComposer.h"
#include "kits/Telephony.h"
#include "messaging/ChatViewController.h"
#include "server/ZQVCacheDB.h"
#include "support/app/AppEnvironment.h"
#include "support/ui/AppBar.h"
#include "sys/DebugLog.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

using sys::Json;

namespace {

// The default members reply. The page groups it into the sections 老师, L, W and #, numbered 0 to 3,
// and the tests address rows by those positions: {0, 0} is the teacher, {1, 0} pupil 30001 without
// a number, {2, 0} pupil 30002 with one. Pupil 30003's name starts with a digit and so lands under
// #. Changing a name here can move a row to another section and break the tests that tap it.
Json classMembers() {
  return {{"classId", "7001"},
          {"teachers", Json::array({{{"userId", "20009"},
                                     {"userType", "T"},
                                     {"realName", "张老师"},
                                     {"mobile", "138-0013-8000"},
                                     {"isImUser", "1"},
                                     {"isChargeUser", "1"},
                                     {"subjects", {{"1", "语文"}}}}})},
          {"students", Json::array({{{"userId", "30001"}, {"userType", "S"}, {"realName", "李明"}, {"mobile", ""}},
                                    {{"userId", "30002"}, {"userType", "S"}, {"realName", "王小红"}, {"mobile", "13900000000"}},
                                    {{"userId", "30003"}, {"userType", "S"}, {"realName", "3号"}, {"mobile", ""}}})}};
}

// Another connection takes the signed-in user's chat file the moment a worker begins a write
// transaction on it (every statement is written to the debug log as it starts), and keeps it until
// the end of the scope: the worker's write waits out its busy timeout and fails.
class ChatFileTakenAtTheNextWrite {
 public:
  // The path is worked out here, before the sink is installed, so the worker thread only uses a
  // finished string. The sink captures the shared state and not this object, so a call still
  // running on a worker keeps the state alive by itself.
  ChatFileTakenAtTheNextWrite() {
    const std::string path = ZQVCacheDB::dbPathWithDBName(ZQVChatBaseDB::dbName())->string();
    previous_ = sys::setDebugLogSink([state = state_, path](const std::string& line) {
      // Searching backwards from position 0 makes this a prefix test, so a line that merely
      // contains the text later on does not count. Statements of the main thread are let through
      // as well.
      if (sys::isMainThread() || line.rfind("SQL: BEGIN", 0) != 0) return;
      std::lock_guard lock(state->mutex);
      // Only the first matching statement takes the file; later ones find the connection already
      // open and leave.
      if (state->other) return;
      state->other.emplace(path, SQLite::OPEN_READWRITE);
      // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write
      // and leave the worker free to get there first.
      state->other->exec("BEGIN IMMEDIATE");
    });
  }
  // The sink is put back first, so that no later BEGIN can take the file again once the connection
  // is closed.
  ~ChatFileTakenAtTheNextWrite() {
    sys::setDebugLogSink(previous_);
    std::lock_guard lock(state_->mutex);
    state_->other.reset();  // its transaction rolled back
  }
  // Lets a test prove that a worker really started a write and met the lock. Without that check a
  // refresh that never reached the database could look like a failed write.
  bool taken() {
    std::lock_guard lock(state_->mutex);
    return state_->other.has_value();
  }

 private:
  // Shared by the test's thread and the worker that runs the sink; the mutex guards the connection
  // on both sides.
  struct State {
    std::mutex mutex;
    std::optional<SQLite::Database> other;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  sys::DebugLogSink previous_;
};

class ClassAddressBook : public ::testing::Test {
 protected:
  // The phone is a constructor argument because the app is built in the initializer list, so a
  // derived fixture can choose its screen only here and not in SetUp.
  explicit ClassAddressBook(const sys::DeviceProfile& phone = sys::DeviceProfile::iPhone6()) : app(phone) {}
  void SetUp() override {
    telephony = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephony);
    composer = std::make_shared<kits::LocalMessageComposer>();
    kits::MessageComposer::setShared(composer);
    app.storeSignIn(test::AppEnvironment::parent());
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
    app.service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", classMembers()}});
  }
  // Pending work is drained while the shared telephony and composer are still set, so a late
  // callback does not find them gone.
  void TearDown() override {
    app.runUntilIdle();
    kits::Telephony::setShared(nullptr);
    kits::MessageComposer::setShared(nullptr);
  }

  // The class details screen's members row, as the app wires it.
  std::shared_ptr<ZQVMyClassesListDetailViewController> openFromClassDetails(const std::string& imGroupId = "g7001") {
    ZQVClassInfoModel info;
    info.classId = "7001";
    info.className = "3班";
    info.imGroupId = imGroupId;
    auto details = std::make_shared<ZQVClassDetailsViewController>();
    details->setClassInfoModel(info);
    // Each call builds a new stack and replaces the old one, so tapMember and the checks on the
    // top screen refer to the latest opening.
    navigation = std::make_shared<ui::NavigationController>(details);
    test::paintAppBar(*navigation->navigationBar());
    app.show(navigation);
    app.runUntilIdle();
    details->goClassPage();
    // Each round moves the clock and then drains the queue. The second round reaches timers that
    // were set by work done in the first.
    app.advance(0.5);
    app.runUntilIdle();
    app.advance(0.5);
    app.runUntilIdle();
    // The result is null when another kind of screen is on top, so callers assert it before using
    // it.
    return std::dynamic_pointer_cast<ZQVMyClassesListDetailViewController>(navigation->topViewController());
  }

  // Calls the table's selection handler directly, so the row need not be visible on the screen.
  // The queue is drained before the clock moves, which lets a relation request be answered before
  // the push is given time to finish. A null result means that no member page is on top, and one
  // test expects exactly that.
  std::shared_ptr<ZQVCommunicationClassMemberDetailViewController> tapMember(ZQVMyClassesListDetailViewController& page,
                                                                           int section, int row) {
    page.tableViewDidSelectRowAtIndexPath(*page.tableview(), {section, row});
    app.runUntilIdle();
    app.advance(0.5);
    app.runUntilIdle();
    return std::dynamic_pointer_cast<ZQVCommunicationClassMemberDetailViewController>(navigation->topViewController());
  }

  // Declared first and therefore destroyed last: the navigation controller and the two kit objects
  // release their references while the app still exists.
  test::AppEnvironment app;
  std::shared_ptr<kits::LocalTelephony> telephony;
  std::shared_ptr<kits::LocalMessageComposer> composer;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ClassAddressBook, TheClassDetailsOpenTheClassesMembersThroughTheAppsWiring) {
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  auto sent = app.requestsTo("/001/04/1");
  ASSERT_EQ(sent.size(), 1u);
  // Compares the whole parameter object, so an extra parameter fails as surely as a wrong class
  // id.
  EXPECT_EQ(sent[0].params, (Json{{"classId", "7001"}}));
  EXPECT_EQ(sectionKeysOf(page->dataSource()), (std::vector<std::string>{"老师", "L", "W", "#"}));
  EXPECT_EQ(page->allKeysArray(), (std::vector<std::string>{"老师", "L", "W", "#"}));
  ASSERT_TRUE(page->classChatBtn());
  EXPECT_TRUE(app.findByText("发起群聊"));
  EXPECT_TRUE(app.findByText("3班通讯录"));
  EXPECT_TRUE(app.findByText("张老师"));
  // The table starts below the group chat header. In a class without a group the same value is 0.
  EXPECT_EQ(page->tableview()->frame().minY(), 44);
  std::filesystem::create_directories("screenshots/contacts");
  auto shot = app.snapshot();
  shot.save("screenshots/contacts/class-page.png");
  // The group chat header's green at its centre.
  const ui::Point header = test::UiEnvironment::centerInWindow(*page->classChatBtn());
  // Sampled near the left edge at the header's middle height, to read the background and not the
  // centred picture or title.
  const ui::Color c = test::UiEnvironment::colorAt(shot, {20, header.y});
  // The tolerance of 0.03 is a little under 8 steps of 256, which leaves room for rounding in the
  // drawing.
  EXPECT_NEAR(c.r, 218.0 / 256, 0.03);
  EXPECT_NEAR(c.g, 233.0 / 256, 0.03);
  // The left title inset of 10 moves the centred title 5 points off the picture.
  const auto& chat = *page->classChatBtn();
  EXPECT_DOUBLE_EQ(chat.titleRect().x() - chat.imageRect().maxX(), 5);
  EXPECT_TRUE(chat.imageEdgeInsets().isZero());
}

TEST_F(ClassAddressBook, AClassWithoutAGroupHasNoHeaderAndTheIndexKeepsItsPlace) {
  // The group id here is the text "null", not an empty string, and it must count as having no
  // group.
  auto page = openFromClassDetails("null");
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->classChatBtn());
  EXPECT_EQ(page->tableview()->frame().minY(), 0);
  auto& table = *page->tableview();
  // With the sections 老师, L, W and # the title W gives 2 and # gives 3. The search symbol and the
  // star both lead to the first section, and Q, which has no section, gives -1.
  struct Case {
    const char* title;
    std::optional<int> section;
  } cases[] = {{ui::TableView::kIndexSearch, 0}, {"★", 0}, {"W", 2}, {"#", 3}, {"Q", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(page->tableViewSectionForSectionIndexTitle(table, c.title, 0), c.section);
  }
}

TEST_F(ClassAddressBook, ATeacherOpensAtOnceWithCallAndChat) {
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  auto detail = tapMember(*page, 0, 0);
  ASSERT_TRUE(detail);
  // A teacher's page needs no parents, so it must open without sending the relation request that a
  // pupil's page sends.
  EXPECT_TRUE(app.requestsTo("/001/04/2").empty());
  // Follows from the default reply, where this teacher has isImUser "1".
  EXPECT_EQ(detail->btnTag(), ZQVCommunicationClassMemberDetailViewController::kChatCode);
  EXPECT_FALSE(detail->btnHidden());
  EXPECT_TRUE(app.findByText("联系方式"));
  EXPECT_TRUE(app.findByText("语文老师"));
  // The shown number dials without its dashes.
  detail->contactCallWithUser(detail->model());
  EXPECT_EQ(telephony->openedURLs(), (std::vector<std::string>{"tel:13800138000"}));
  std::filesystem::create_directories("screenshots/contacts");
  app.snapshot().save("screenshots/contacts/teacher-detail.png");
}

TEST_F(ClassAddressBook, APupilsParentsComeFromTheRelationRequest) {
  app.service.reply("/001/04/2", {{"result", "1"},
                                  {"data", Json::array({{{"userId", "20001"}, {"userType", "G"}, {"realName", "王芳"},
                                                         {"mobile", "13800138000"}, {"isImUser", "1"}, {"relation", "2"}},
                                                        {{"userId", "20002"}, {"userType", "G"}, {"realName", "王刚"},
                                                         {"mobile", ""}, {"isImUser", "0"}, {"relation", "1"}}})}});
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  auto detail = tapMember(*page, 2, 0);  // 王小红
  ASSERT_TRUE(detail);
  auto sent = app.requestsTo("/001/04/2");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"userId", "30002"}}));
  EXPECT_TRUE(app.findByText("家长关系"));
  ASSERT_TRUE(detail->userContactView());
  // Both parents are listed, including 20002, who has no number and isImUser "0". One parent with
  // isImUser "1" is enough for the chat code checked next.
  EXPECT_EQ(detail->userContactView()->dataSource().size(), 2u);
  // A parent on the messaging service: chats start from the parents' rows, the big button hides.
  EXPECT_EQ(detail->btnTag(), ZQVCommunicationClassMemberDetailViewController::kChatCode);
  EXPECT_TRUE(detail->btnHidden());
  std::filesystem::create_directories("screenshots/contacts");
  app.snapshot().save("screenshots/contacts/pupil-detail.png");
}

TEST_F(ClassAddressBook, AFailedRelationRequestOpensThePageOnlyForAMemberWithANumber) {
  // The reply has result "1" but an empty parents list. The outcome then depends on the pupil's
  // own number: with one the page opens and offers an invitation, without one the list stays on
  // top.
  app.service.reply("/001/04/2", {{"result", "1"}, {"msg", ""}, {"data", Json::array()}});
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  auto withNumber = tapMember(*page, 2, 0);  // 王小红 has a number
  ASSERT_TRUE(withNumber);
  EXPECT_EQ(withNumber->btnTag(), ZQVCommunicationClassMemberDetailViewController::kInviteCode);
  EXPECT_TRUE(app.findByText("邀请安装App"));
  EXPECT_TRUE(app.findByText("未知家长"));
  // The first member page has to go before the second tap. Left on top, it would be returned by
  // tapMember and the check for no page would fail.
  navigation->popViewControllerAnimated(false);
  app.runUntilIdle();
  auto without = tapMember(*page, 1, 0);  // 李明 has none
  EXPECT_FALSE(without);
  EXPECT_EQ(navigation->topViewController(), page);
}

// The question is asked twice: 取消 must send nothing, and 确定 must send exactly one request carrying
// the class id.
TEST_F(ClassAddressBook, InvitingTheWholeClassReportsTheReply) {
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  app.service.reply("/001/08/3", {{"result", "1"}, {"msg", ""}});
  page->rightItemAction();
  app.runUntilIdle();
  auto cancel = app.findByText("取消");
  ASSERT_TRUE(cancel);
  app.tap(*cancel);
  app.runUntilIdle();
  // Checked before the second round, so the single request counted at the end can only come from
  // 确定.
  EXPECT_TRUE(app.requestsTo("/001/08/3").empty());
  page->rightItemAction();
  app.advance(ui::ViewController::kTransitionDuration);  // the question has come in
  auto ok = app.findByText("确定");
  ASSERT_TRUE(ok);
  app.tap(*ok);
  app.runUntilIdle();
  auto sent = app.requestsTo("/001/08/3");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params, (Json{{"classId", "7001"}}));
}

TEST_F(ClassAddressBook, AFailedFirstLoadShowsTheNoticeAndAnEmptyList) {
  // Replaces the fixture's good reply before the class is first opened, so there is no earlier
  // member list to fall back on. The page must still open, with its loading text gone.
  app.service.reply("/001/04/1", fake::Reply::withStatus(500));
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->dataSource().empty());
  EXPECT_FALSE(app.findByText("加载数据..."));
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("网络异常稍后重试"));
}

// A refresh whose members cannot be written keeps the class as it was and says so in the page's
// own words; the next opening of the class asks the service again and shows what it sends.
TEST_F(ClassAddressBook, MembersThatCannotBeWrittenLeaveTheClassAsItWasUntilAskedAgain) {
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  const std::vector<std::string> before{"老师", "L", "W", "#"};
  ASSERT_EQ(sectionKeysOf(page->dataSource()), before);
  // The new reply holds one pupil and no teachers, which would give the single section Z. Old and
  // new lists therefore cannot be confused when the sections are compared.
  app.service.reply("/001/04/1",
                    {{"result", "1"},
                     {"msg", ""},
                     {"data", {{"classId", "7001"},
                               {"students", Json::array({{{"userId", "30009"}, {"userType", "S"}, {"realName", "赵一"}}})}}}});
  {
    // The inner block limits the lock to this refresh. The file must be free again before the
    // class is reopened, or the new members could not be stored then either.
    ChatFileTakenAtTheNextWrite taken;
    page->refreshLoad();
    app.advance(0.2);
    app.runUntilIdle();
    // Without this the checks below might pass because no write had been tried yet.
    ASSERT_TRUE(taken.taken());
    app.advance(1);
    app.runUntilIdle();
    EXPECT_TRUE(app.findByText("获取班级成员信息失败，请稍后重试"));
    EXPECT_EQ(sectionKeysOf(page->dataSource()), before) << "the members the class had";
  }
  // One request for the first opening and one for the refresh. A fresh stored list would be shown
  // without asking, so the third request below shows that the failed write did not leave the old
  // list counted as fresh.
  ASSERT_EQ(app.requestsTo("/001/04/1").size(), 2u);

  page = openFromClassDetails();
  ASSERT_TRUE(page);
  EXPECT_EQ(app.requestsTo("/001/04/1").size(), 3u) << "asked again";
  EXPECT_EQ(sectionKeysOf(page->dataSource()), (std::vector<std::string>{"Z"}));
}

// Every chat button of the class pages opens the chat screen the app registers at start-up.
// The member page's back item names this page for a teacher and the class for anyone else.
TEST_F(ClassAddressBook, TheMemberPageGoesBackToThePageOrTheClass) {
  // The class is named 3班 and its member page 3班通讯录. A signed-in parent gets the first as back
  // title, a signed-in teacher the second.
  struct Case {
    sys::Json user;
    const char* backTitle;
  } cases[] = {{test::AppEnvironment::parent(), "3班"}, {test::AppEnvironment::teacher("20019"), "3班通讯录"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backTitle);
    // The signed-in user is switched in the running app, and before the class is opened, so both
    // pages are built for that user.
    ZQVUserInformation::userInforMationDic(c.user);
    auto page = openFromClassDetails();
    ASSERT_TRUE(page);
    auto detail = tapMember(*page, 0, 0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->backTitle(), c.backTitle);
    EXPECT_TRUE(app.findByText(c.backTitle));
  }
}

// An SMS invitation from the page says how the composer closed.
TEST_F(ClassAddressBook, AnSMSInvitationSaysWhetherItWasSent) {
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  // Cancelled and Failed share one notice; only Sent reports success.
  struct Case {
    kits::ComposeResult result;
    const char* notice;
  } cases[] = {{kits::ComposeResult::Sent, "短信已发送"},
               {kits::ComposeResult::Cancelled, "短信未发送"},
               {kits::ComposeResult::Failed, "短信未发送"}};
  // Built by hand with just the fields set here. The number has dashes, and the recipient passed
  // to the composer must come without them.
  ZQVClassMember member;
  member.userID = "30002";
  member.userType = "S";
  member.mobile = "139-0000-0000";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    // The result has to be set before sendSMS, because the composer reports it when it closes.
    composer->setResult(c.result);
    page->sendSMS(member);
    app.runUntilIdle();
    ASSERT_FALSE(composer->composed().empty());
    // The list of composed messages grows from case to case, so the last entry belongs to this
    // one.
    EXPECT_EQ(composer->composed().back().recipients, std::vector<std::string>{"13900000000"});
    EXPECT_TRUE(app.findByText(c.notice));
    // Two cases in a row expect the same text, so a notice left on the screen would satisfy the
    // later case by itself.
    app.advance(4);  // the notice goes
    app.runUntilIdle();
  }
}

// The right-hand invite button and labels sit by the screen's width, also in rows laid out again
// beside the side index, which lays them out narrower.
TEST_F(ClassAddressBook, TheInviteButtonKeepsItsPlaceBesideTheIndex) {
  Json members = classMembers();
  members["teachers"][0]["isImUser"] = "0";  // no chat account yet: 邀请
  members["students"][0]["isInvite"] = "1";  // no number: 无联系方式
  members["students"][1]["isInvite"] = "1";  // 邀请
  app.service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", members}});
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  auto& table = *page->tableview();
  const double W = sys::Device::screenWidth();
  // The first pass reads the rows as the opening left them, the second after a reload with the
  // index already up. Both must give the same positions.
  for (const bool reloaded : {false, true}) {
    SCOPED_TRACE(reloaded ? "rows laid out again" : "rows as first shown");
    if (reloaded) {
      table.reloadData();
      app.runUntilIdle();
    }
    // The index bar must be on the screen, otherwise the rows would not be narrowed and the
    // positions would prove nothing.
    ASSERT_TRUE(table.indexBar() && table.indexBar()->superview());
    // Keyed by title, so the order in which cells are visited does not matter, while a multimap
    // still counts 邀请 twice. On a screen 375 points wide the expected left edges are 271 for 无联系方式
    // and 291 for 邀请. Pupil 30003 has no isInvite and adds no entry.
    std::multimap<std::string, double> xs;
    for (const auto& view : table.visibleCells()) {
      auto cell = std::dynamic_pointer_cast<ZQVClassCell>(view);
      if (cell && !cell->rightButtonTitle().empty()) xs.emplace(cell->rightButtonTitle(), cell->inviteBtn()->frame().minX());
    }
    EXPECT_EQ(xs, (std::multimap<std::string, double>{{"无联系方式", W - 104}, {"邀请", W - 84}, {"邀请", W - 84}}));
  }
}

// The smallest phones, where a teacher's longest subject text only just fits its row.
class ClassAddressBookOnIphone5 : public ClassAddressBook {
 protected:
  // Passes the device to the base constructor, since the app is already built for its screen by
  // the time SetUp runs.
  ClassAddressBookOnIphone5() : ClassAddressBook(sys::DeviceProfile::iPhone5()) {}
};

// The side index lays the rows out narrower, and a stored member list that is still fresh shows
// in rows already laid out so: the labels keep the width the row was made with, so a subject
// whole at the first opening is whole at every later one.
TEST_F(ClassAddressBookOnIphone5, ATeachersSubjectsStayWholeAtEveryOpening) {
  Json members = classMembers();
  members["teachers"].push_back({{"userId", "20013"},
                                 {"userType", "T"},
                                 {"realName", "孙丽"},
                                 {"mobile", "(null)"},  // 无联系方式 at the right
                                 {"isImUser", "0"},
                                 {"isInvite", "0"},
                                 {"isChargeUser", "0"},
                                 {"subjects", {{"5", "其他(音乐、体育等副科)"}}}});
  app.service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", members}});
  auto page = openFromClassDetails();
  ASSERT_TRUE(page);
  // Kept so that later openings start from the same details screen. Calling openFromClassDetails
  // again would build a new screen and a new stack.
  auto details = std::dynamic_pointer_cast<ZQVClassDetailsViewController>(navigation->viewControllers().front());
  ASSERT_TRUE(details);
  // The label's frame at the first opening, which every later opening is compared with.
  std::optional<ui::Rect> first;
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    if (opening > 1) {
      // The old member page is popped first, so goClassPage shows a new page with its own table
      // and rows; both are fetched again below.
      navigation->popViewControllerAnimated(false);
      app.runUntilIdle();
      details->goClassPage();
      for (int step = 0; step < 4; ++step) {  // slid in, the stored list read and shown
        app.advance(0.5);
        app.runUntilIdle();
      }
      page = std::dynamic_pointer_cast<ZQVMyClassesListDetailViewController>(navigation->topViewController());
      ASSERT_TRUE(page);
    }
    auto& table = *page->tableview();
    ASSERT_TRUE(table.indexBar() && table.indexBar()->superview());
    std::shared_ptr<ZQVClassCell> row;
    for (const auto& view : table.visibleCells()) {
      auto cell = std::dynamic_pointer_cast<ZQVClassCell>(view);
      if (cell && cell->nameLabel()->text() == "孙丽") row = cell;
    }
    ASSERT_TRUE(row);
    const ui::Label& subject = *row->subjectLabel();
    // The expected text ends in a space, which is part of the comparison.
    EXPECT_EQ(subject.text(), "其他(音乐、体育等副科) ");
    EXPECT_FALSE(subject.isHidden());
    // The width the text needs must not exceed the label's width, or the subject would be cut off.
    EXPECT_LE(subject.sizeThatFits({0, 0}).width, subject.frame().width());
    if (!first) first = subject.frame();
    EXPECT_EQ(subject.frame().x(), first->x());
    EXPECT_EQ(subject.frame().width(), first->width());
  }
  // The screen is 320 points wide on this phone, so the label gets 155.
  EXPECT_EQ(first->width(), sys::Device::screenWidth() - 165);
  EXPECT_EQ(app.requestsTo("/001/04/1").size(), 1u) << "the later openings show the stored list";
  std::filesystem::create_directories("screenshots/contacts");
  app.snapshot().save("screenshots/contacts/class-page-iphone5-again.png");
}

TEST_F(ClassAddressBook, TheChatButtonsOpenChatsThroughTheAppsWiring) {
  app.service.reply("/001/04/2", {{"result", "1"},
                                  {"data", Json::array({{{"userId", "20001"}, {"userType", "G"}, {"realName", "王芳"},
                                                         {"mobile", "13800138000"}, {"isImUser", "1"}, {"relation", "2"}}})}});
  // Each case reaches a chat by another route. The tap step starts from the open member list, and
  // the other fields say whom the chat is with, whether it is a group chat and whether it carries
  // class data.
  struct Case {
    const char* name;
    std::function<void(ZQVMyClassesListDetailViewController&)> tap;
    std::string chatter;
    bool group;
    bool classContext;
  } cases[] = {
      {"the group header", [this](ZQVMyClassesListDetailViewController& page) { app.tap(*page.classChatBtn()); },
       "g7001", true, true},
      {"a teacher's 发消息",
       [this](ZQVMyClassesListDetailViewController& page) {
         auto detail = tapMember(page, 0, 0);
         // A failed assertion here returns from the lambda only. The test then goes on and stops
         // at its own check that a chat screen is on top.
         ASSERT_TRUE(detail);
         auto button = app.findByText("发消息");
         ASSERT_TRUE(button);
         app.tap(*button);
       },
       "20009", false, true},
      {"a pupil's parent",
       [this](ZQVMyClassesListDetailViewController& page) {
         auto detail = tapMember(page, 2, 0);
         ASSERT_TRUE(detail && detail->userContactView());
         ASSERT_EQ(detail->userContactView()->dataSource().size(), 1u);
         // The row holds a relation record, and the chat call takes a user, so the record is
         // converted first. The handler is called directly instead of tapping the parent's row.
         auto parent = contacts_people::userInfoFromRelation(detail->userContactView()->dataSource()[0]);
         detail->contactChatWithBaseUser(detail->model(), parent);
       },
       "20001", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openFromClassDetails();
    ASSERT_TRUE(page);
    c.tap(*page);
    app.runUntilIdle();
    app.advance(0.5);
    app.runUntilIdle();
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), c.chatter);
    EXPECT_EQ(chat->isChatGroup(), c.group);
    // Only the presence of the class data is compared, not its content.
    EXPECT_EQ(chat->classChatExtdic() != nullptr, c.classContext);
    // Leaves the chat and member pages before the next case replaces the navigation controller.
    navigation->popToRootViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

}  // namespace
