/*
 * Tests the screens for class applications: the paged list, its row, and the detail opened from a
 * row. Each test stores notices through the same calls the app uses, opens the list on the
 * navigation controller and then compares three things: the rows in memory, the stored notices and
 * the cached unread sum. Notices stored while the list is open do not reach it by themselves; a
 * posted notification, a pull-down or a further page makes it read again. The signed-in user is a
 * fixture member read through hooks, so a test can sign out before it opens the list.
 */
#include "ClassScreensFixture.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "classes/ClassesHooks.h"
#include "classes/apply/ZQVApplyClassInfoViewController.h"
#include "classes/apply/ZQVApplyClassListViewController.h"
#include "classes/apply/ZQVApplyClassTableViewCell.h"
#include "foundation/ZQVCustomExtra.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ServerHooks.h"
#include "server/ZQVCacheTime.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using Op = ZQVOperationNotificatio;

// A signed-in teacher's notice store, over the class screens' window and navigation controller.
class ApplyClassScreens : public ClassScreensFixture {
 protected:
  ApplyClassScreens() {
    // The lambdas read the member at every call, so a change to user takes effect at once, without
    // setting the hooks again.
    setServerHooks({[this] { return user; }, [this] { return user; }, [] {}});
    // The counts are cached outside the fixture. They are dropped here and again at the end, so
    // one test's sum cannot show up in the next.
    Op::resetCachedCounts();
    sys::NotificationCenter::defaultCenter().addObserver(observer, kRefreshWithChatListExchanged,
                                                         [this](const sys::Notification&) { ++refreshPosts; });
  }
  ~ApplyClassScreens() override {
    // The observer goes first: its callback captures this fixture, and the idle run below may
    // still post.
    sys::NotificationCenter::defaultCenter().removeObserver(observer.get());
    app.runUntilIdle();
    setClassesHooks({});
    Op::resetCachedCounts();
  }

  // A class application sent `minutesAgo` before now.
  std::shared_ptr<ZQVNotificationModel> store(const std::string& id, double minutesAgo,
                                              const std::string& status = "0", const std::string& unread = "1") {
    // Builds the fields from the id, so a test can predict them: id "51" gives sender "t51", name
    // "李51" and text "申请加入51". By default the notice is undecided and unread. Minutes become
    // seconds for the send time, so a smaller number means a newer notice.
    auto notice = std::make_shared<ZQVNotificationModel>();
    notice->notieId = id;
    notice->pushType = "7";
    notice->sendUserId = "t" + id;
    notice->sendRealName = "李" + id;
    notice->content = "申请加入" + id;
    notice->sendTime = ZQVCustomExtra::getFirstRunTimeDate(sys::now() - minutesAgo * 60);
    notice->applyStatus = status;
    notice->unreadCount = unread;
    Op::addReceiveModelToDB(notice);
    return notice;
  }
  std::shared_ptr<ZQVApplyClassListViewController> openList() {
    auto list = std::make_shared<ZQVApplyClassListViewController>();
    list->setBackTitle("vavo");
    navigation->pushViewController(list, true);
    // Lets the animated push finish, so the rows are laid out and the shown ones marked read
    // before the test looks.
    app.advance(0.5);
    return list;
  }
  static std::string storedUnread(const std::string& id) {
    // A notice that is not stored gives "(none)", which cannot be confused with the read "0" or
    // the unread "1".
    auto stored = ZQVNotificationReceiveDB::getItem(id, "");
    return stored ? stored->unreadCount : "(none)";
  }
  static void scrollToBottom(ZQVApplyClassListViewController& list) {
    auto& table = *list.tableview();
    // The lowest offset is the content height less the table height: 700 of content in a table 603
    // high gives 97. The clamp to 0 keeps a list shorter than the table from being pushed to a
    // negative offset.
    table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.frame().height())});
  }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "classes" / (name + ".png");
    // The folder is made first, as the picture is written into it. A failed write is reported but
    // does not stop the test.
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path));
  }

  std::optional<std::string> user = "20001";
  // Serves purely as an identity for adding and removing the observer; its number is never read.
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  int refreshPosts = 0;
};

std::vector<std::string> idsOf(const ZQVApplyClassListViewController::Notices& notices) {
  std::vector<std::string> ids;
  for (const auto& notice : notices) ids.push_back(notice->notieId);
  return ids;
}

// Eleven applications: ten newest first, the eleventh once the bottom is reached, then nothing
// more. Only the rows that were on screen are marked read, in the table and in the unread sum.
TEST_F(ApplyClassScreens, PagesNewestFirstAndMarksShownRowsRead) {
  // The first is 101, sent 59 minutes ago, and the last is 111, sent 49 minutes ago. A page of ten
  // therefore runs from 111 down to 102 and leaves 101 for the second.
  for (int i = 1; i <= 11; ++i) store(std::to_string(100 + i), 60 - i);  // 111 is the newest
  auto homework = std::make_shared<ZQVNotificationModel>();
  homework->notieId = "901";
  homework->pushType = "4";  // a newer homework notice stays out of the list
  homework->sendTime = ZQVCustomExtra::getFirstRunTimeDate(sys::now());
  homework->unreadCount = "1";
  Op::addReceiveModelToDB(homework);
  // The homework notice is unread too, yet the sum stays at 11 because it counts applications
  // alone.
  ASSERT_EQ(Op::countApplyClassReceiveSession(), 11);

  auto list = openList();
  EXPECT_TRUE(app.findByText(ZQVApplyClassListViewController::kTitle));
  ASSERT_EQ(list->dataSource().size(), 10u);
  EXPECT_EQ(idsOf(list->dataSource()).front(), "111");
  EXPECT_EQ(idsOf(list->dataSource()).back(), "102");
  EXPECT_EQ(list->tableview()->frame(), ui::Rect(0, 0, 375, 667 - 64));

  // The number of visible rows is taken from the table, not fixed, so the test survives a change
  // of row height. It must lie between 1 and 10 for the checks to tell shown rows from unshown
  // ones: with 9 visible, 2 would remain unread.
  const auto shown = list->tableview()->visibleCells().size();
  ASSERT_GT(shown, 0u);
  ASSERT_LT(shown, 11u);
  EXPECT_EQ(storedUnread("111"), "0");
  EXPECT_EQ(storedUnread("101"), "1") << "never shown";
  EXPECT_EQ(Op::countApplyClassReceiveSession(), 11 - static_cast<long long>(shown));
  shot("apply_class_list");

  scrollToBottom(*list);
  app.runUntilIdle();
  ASSERT_EQ(list->dataSource().size(), 11u);
  EXPECT_EQ(list->dataSource().back()->notieId, "101");
  // A short page does not end the paging. The second read brings one row and leaves the flag
  // false; only the next read, which brings none, sets it.
  EXPECT_FALSE(list->loadAll());
  scrollToBottom(*list);
  app.runUntilIdle();
  EXPECT_EQ(list->dataSource().size(), 11u);
  EXPECT_TRUE(list->loadAll());
  // Scrolling has now shown 101 as well, so it is marked read and the sum drops to 0.
  EXPECT_EQ(storedUnread("101"), "0");
  EXPECT_EQ(Op::countApplyClassReceiveSession(), 0);
}

// The right-hand part of a row by decision state, shown on a reused row that showed "已同意" before.
TEST_F(ApplyClassScreens, RowShowsTheResultOrTheButtonByDecision) {
  struct Case {
    std::string status;
    bool buttonShown;
    bool resultShown;
    std::string result;
  };
  // "0" is undecided and shows the button, "1" and "2" show a result, and other numbers such as
  // "9" or "-1" show neither. Text that is not a number reads as 0, so "x" shows the button.
  const Case cases[] = {
      {"0", true, false, ""}, {"1", false, true, "已同意"}, {"2", false, true, "已拒绝"},
      {"9", false, false, ""},
      {"", true, false, ""},  // stored unset, it reads as undecided
      // Read by its integer value, not as exact text.
      {"01", false, true, "已同意"}, {" 2", false, true, "已拒绝"}, {"2.0", false, true, "已拒绝"},
      {"00", true, false, ""}, {"x", true, false, ""}, {"-1", false, false, ""},
  };
  // One cell serves all the cases, so anything left from an earlier case would show up in a later
  // one.
  auto cell = ZQVApplyClassTableViewCell::initWithStyle(ui::TableViewCellStyle::Value1,
                                                        ZQVApplyClassTableViewCell::kReuseIdentifier);
  for (const auto& c : cases) {
    SCOPED_TRACE("applyStatus \"" + c.status + "\"");
    auto earlier = store("50", 3, "1");
    // Puts the accepted notice in first, so the result label is visible with "已同意" and the next
    // call has to hide or replace it.
    cell->showCellWithDataSource({earlier}, ui::IndexPath::forRow(0, 0));
    auto notice = store("51", 2, c.status);
    cell->showCellWithDataSource({earlier, notice}, ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(cell->nameLabel()->text(), "李51老师");
    EXPECT_EQ(cell->addReasonLabel()->text(), "申请加入51");
    EXPECT_EQ(cell->uesrID(), "t51");
    EXPECT_EQ(cell->applyModel(), notice);
    EXPECT_EQ(!cell->addPersonBtn()->isHidden(), c.buttonShown);
    EXPECT_EQ(!cell->resultLabel()->isHidden(), c.resultShown);
    // The text is checked only while the label is visible; what a hidden label holds is left open.
    if (c.resultShown) {
      EXPECT_EQ(cell->resultLabel()->text(), c.result);
    }
    EXPECT_EQ(cell->lineView()->frame(), ui::Rect(0, 61.5, 375, 0.5)) << "the last row's line runs full width";
  }
  auto first = store("52", 1);
  cell->showCellWithDataSource({first, first}, ui::IndexPath::forRow(0, 0));
  // Row 0 of two is not the last, so its line starts 15 points in and is 375 - 15 = 360 wide.
  EXPECT_EQ(cell->lineView()->frame(), ui::Rect(15, 61.5, 360, 0.5));
  // An index past the list leaves the row as it was.
  cell->showCellWithDataSource({}, ui::IndexPath::forRow(3, 0));
  EXPECT_EQ(cell->applyModel(), first);
}

// A notice stored while the list is shown comes in at the top once; after the list is covered by
// the detail, a stored notice waits for the next read.
TEST_F(ApplyClassScreens, NewApplicationArrivesAtTheTopOnce) {
  auto list = openList();
  EXPECT_TRUE(list->dataSource().empty());
  store("70", 1);
  sys::NotificationCenter::defaultCenter().post(kMsgNotificationListShowView);
  // The second post finds the same notice again and must not add it twice.
  sys::NotificationCenter::defaultCenter().post(kMsgNotificationListShowView);
  ASSERT_EQ(idsOf(list->dataSource()), std::vector<std::string>{"70"});
  store("71", 0);
  sys::NotificationCenter::defaultCenter().post(kMsgNotificationListShowView);
  EXPECT_EQ(idsOf(list->dataSource()), (std::vector<std::string>{"71", "70"}));

  // Calls the selection handler directly to cover the list with the detail.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  app.advance(0.5);
  ASSERT_NE(navigation->topViewController(), list);
  store("72", 0);
  sys::NotificationCenter::defaultCenter().post(kMsgNotificationListShowView);
  EXPECT_EQ(list->dataSource().size(), 2u) << "not observed while covered";
}

// A pull-down reads the first page again 0.4 s later.
TEST_F(ApplyClassScreens, PullDownReadsAgainAfterFourTenths) {
  store("80", 2);
  auto list = openList();
  ASSERT_EQ(list->dataSource().size(), 1u);
  // Stored without a post, so nothing but the delayed read can bring it in.
  store("81", 1);
  list->refreshLoad();
  app.advance(0.3);
  EXPECT_EQ(list->dataSource().size(), 1u);
  // Brings the total to 0.45 s, just past the 0.4 s delay; the check at 0.3 s shows that the read
  // is not immediate.
  app.advance(0.15);
  EXPECT_EQ(idsOf(list->dataSource()), (std::vector<std::string>{"81", "80"}));
}

// Leaving tells the conversation list to recount, even with nothing read; nobody signed in reads
// nothing.
TEST_F(ApplyClassScreens, BackPostsTheRefreshAndPops) {
  // Must come before the list opens, because the first read happens on opening.
  user.reset();
  auto list = openList();
  EXPECT_TRUE(list->dataSource().empty());
  // Opening an empty list posts nothing, so the single post counted below comes from leaving.
  EXPECT_EQ(refreshPosts, 0);
  list->leftBackNavBar();
  app.advance(0.5);
  EXPECT_EQ(refreshPosts, 1);
  EXPECT_EQ(navigation->topViewController(), host);
}

// A row opens "班级审核" with the teacher, the time as the conversation list shows it and the text;
// the decision buttons show only while undecided, and neither the row's "同意" nor the detail's
// buttons change anything.
TEST_F(ApplyClassScreens, DetailShowsTheApplicationAndDecidesNothing) {
  ClassesHooks hooks;
  std::int64_t formatted = 0;
  // Replaces the time formatter with a fixed text and keeps the value it was given, so the test
  // can check both the label and the unit passed in.
  hooks.listTimeText = [&formatted](std::int64_t milliseconds) {
    formatted = milliseconds;
    return std::string("09:30");
  };
  setClassesHooks(hooks);
  auto undecided = store("90", 10, "0");
  auto list = openList();
  auto rows = list->tableview()->visibleCells();
  ASSERT_EQ(rows.size(), 1u);
  auto row = std::dynamic_pointer_cast<ZQVApplyClassTableViewCell>(rows[0]);
  ASSERT_TRUE(row);
  app.tap(*row->addPersonBtn());
  app.runUntilIdle();
  EXPECT_FALSE(row->addPersonBtn()->isHidden());
  // Reads the stored notice, not the one in memory, to show that the tap wrote no decision.
  EXPECT_EQ(ZQVNotificationReceiveDB::getItem("90", "")->applyStatus, "0");

  // A tap on the name counts as a tap on the row and opens the detail, unlike the tap on the
  // button above.
  app.tap(*row->nameLabel());
  app.advance(0.5);
  auto info = std::dynamic_pointer_cast<ZQVApplyClassInfoViewController>(navigation->topViewController());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->notificationModel()->notieId, "90");
  EXPECT_TRUE(app.findByText(ZQVApplyClassInfoViewController::kTitle));
  EXPECT_EQ(info->nameLabel()->text(), "李90老师");
  EXPECT_EQ(info->addReasonLabel()->text(), "申请加入90");
  EXPECT_EQ(info->timeLabel()->text(), "09:30");
  // The stored send time is parsed to seconds and multiplied by 1000, as the formatter takes
  // milliseconds.
  EXPECT_EQ(formatted, static_cast<std::int64_t>(*ZQVCacheTime::dateFromString(undecided->sendTime) * 1000));
  EXPECT_FALSE(info->agreeBtn()->isHidden());
  EXPECT_FALSE(info->disagreeBtn()->isHidden());
  EXPECT_GE(info->agreeBtn()->frame().minY(), info->reasonView()->frame().maxY());

  shot("apply_class_info");
  const auto picture = app.snapshot();
  const auto agree = test::UiEnvironment::frameInWindow(*info->agreeBtn());
  const auto refuse = test::UiEnvironment::frameInWindow(*info->disagreeBtn());
  // The sample point lies 6 points inside the left edge at mid-height, so it reads the button's
  // fill and not its border. The tolerance of 0.08 allows for small rendering differences.
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(picture, {agree.minX() + 6, agree.midY()}),
                         ui::Color::rgb256(141, 201, 55), 0.08));
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(picture, {refuse.minX() + 6, refuse.midY()}),
                         ui::Color::white(), 0.08));
  // The fill of this button is white, so green pixels within its frame have to come from what is
  // drawn over it.
  EXPECT_GT(test::UiEnvironment::pixelsNear(picture, refuse, ui::Color::rgb256(141, 201, 55)), 20)
      << "the refuse button's green title and border";

  app.tap(*info->agreeBtn());
  app.tap(*info->disagreeBtn());
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), info);
  EXPECT_FALSE(info->agreeBtn()->isHidden());
  EXPECT_EQ(ZQVNotificationReceiveDB::getItem("90", "")->applyStatus, "0");

  // Decided or unknown states show no buttons.
  for (const std::string status : {"1", "2", "x"}) {
    auto decided = store("9" + status, 1, status);
    auto other = std::make_shared<ZQVApplyClassInfoViewController>();
    other->setNotificationModel(decided);
    navigation->pushViewController(other, false);
    app.runUntilIdle();
    EXPECT_TRUE(other->agreeBtn()->isHidden()) << status;
    EXPECT_TRUE(other->disagreeBtn()->isHidden()) << status;
  }
}

}  // namespace
