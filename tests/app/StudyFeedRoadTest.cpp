// The study feed as the app wires it: items come with the notices pull, the conversation list's row
// opens the feed, a card's product button opens the product page, which asks the service.
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/ServerHooks.h"
#include "support/core/BeforeTheReply.h"
#include "messaging/ChatListCell.h"
#include "messaging/MessagingHooks.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "support/ui/UiEnvironment.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using sys::Json;

namespace {

Json feedMessage(int id, const Json& details) {
  return {{"noticeId", std::to_string(id)},
          {"noticeType", "9"},
          {"sendTime", "2026-03-01 09:00:00"},
          {"content", "动态" + std::to_string(id)},
          {"learningDynaType", details.value("learningDynaType", "")},
          {"learningDynaContent", details.dump()}};
}

// Another parent signs in, on the main loop, at the first commit of new rows into the notices'
// database made off the main loop: the notices pull storing its reply on its queue.
class SignInAtThePullsFirstCommit {
 public:
  explicit SignInAtThePullsFirstCommit(test::AppEnvironment& app) : app_(app) {
    auto db = ZQVNotificationDatabaseOperation::openDatabase();
    handle_ = db->getHandle();
    sqlite3_update_hook(handle_, &SignInAtThePullsFirstCommit::rowWritten, this);
    sqlite3_commit_hook(handle_, &SignInAtThePullsFirstCommit::committing, this);
  }
  ~SignInAtThePullsFirstCommit() {
    auto db = ZQVNotificationDatabaseOperation::openDatabase();
    sqlite3_update_hook(handle_, nullptr, nullptr);
    sqlite3_commit_hook(handle_, nullptr, nullptr);
  }
  SignInAtThePullsFirstCommit(const SignInAtThePullsFirstCommit&) = delete;
  SignInAtThePullsFirstCommit& operator=(const SignInAtThePullsFirstCommit&) = delete;
  // Whether the other parent signed in at such a commit, before it went on.
  bool happened() const { return signedIn_; }

 private:
  static void rowWritten(void* self, int, const char*, const char*, sqlite3_int64) {
    if (!sys::mainQueue().isCurrent()) static_cast<SignInAtThePullsFirstCommit*>(self)->written_ = true;
  }
  static int committing(void* self) {
    auto& me = *static_cast<SignInAtThePullsFirstCommit*>(self);
    if (sys::mainQueue().isCurrent() || !me.written_ || me.tried_.exchange(true)) return 0;
    me.signedIn_ = test::onTheMainLoopBeforeTheReply([&me] {
      me.app_.delegate->logOutMethod();
      me.app_.storeSignIn(test::AppEnvironment::parent("20002"));
      ZQVUserInformation::userInformationSucceed(
          {{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent("20002")}});
    });
    return 0;
  }
  test::AppEnvironment& app_;
  sqlite3* handle_ = nullptr;
  std::atomic<bool> written_{false};
  std::atomic<bool> tried_{false};
  std::atomic<bool> signedIn_{false};
};

}  // namespace

class StudyFeedRoad : public ShellFixture {
 protected:
  // The conversation list's study-feed row opens the feed, which reads its first page.
  std::shared_ptr<ZQVStudyDynamicViewController> openFeed(ui::ViewController& tabBar) {
    auto feed = std::dynamic_pointer_cast<ZQVStudyDynamicViewController>(
        messagingHooks().listScreen(ZQVChatListModel::kStudyFeed));
    if (!feed) return nullptr;
    tabBar.navigationController()->pushViewController(feed, false);
    app.advance(0.5);
    app.runUntilIdle();
    return feed;
  }
  static std::vector<std::string> shownIds(const ZQVStudyDynamicViewController& feed) {
    std::vector<std::string> shown;
    for (const auto& item : feed.dataSource()) shown.push_back(item->noticeId);
    return shown;
  }
};

TEST_F(StudyFeedRoad, PulledItemsShowInTheFeedAndLeadToTheProductPage) {
  const Json report = {{"studentUserId", "320001"}, {"studentRealName", "李小明"}, {"learningDynaType", "6"},
                       {"moduleList", Json::array({Json{{"moduleId", "5009"}, {"moduleName", "数溪"},
                                                        {"contentList", Json::array({Json{{"content", "做了20题"}}})}}})}};
  const Json homework = {{"studentUserId", "320001"}, {"studentRealName", "李小明"}, {"homeworkType", "1"},
                         {"learningDynaType", "1"}, {"homeworkName", "第一单元"}, {"score", 90}};
  app.service.reply("/02/5/0", fake::Reply::result(1, "", Json::array({feedMessage(101, homework),
                                                                        feedMessage(102, report)})));
  app.service.reply("/001/16/1", fake::Reply::result(1, "", {{"learningEvents", Json::array({Json{{"text", "练习"},
                                                                                                  {"score", "A"}}})}}));
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.runUntilIdle();
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 2) << "stored by the pull";

  // The conversation list's study-feed row opens the feed through the app's wiring.
  ASSERT_TRUE(messagingHooks().listScreen);
  auto feed = std::dynamic_pointer_cast<ZQVStudyDynamicViewController>(messagingHooks().listScreen(ZQVChatListModel::kStudyFeed));
  ASSERT_TRUE(feed);
  auto navigation = tabBar->navigationController();
  ASSERT_TRUE(navigation);
  navigation->pushViewController(feed, false);
  app.advance(0.5);
  app.runUntilIdle();
  ASSERT_EQ(feed->dataSource().size(), 2u);
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 0);

  // The report's "查看详情" opens the quick-arithmetic page for the child, which asks the service.
  ASSERT_TRUE(studyFeedHooks().childUserIds);
  EXPECT_EQ(studyFeedHooks().childUserIds(), (std::vector<std::string>{"320001"}));
  feed->goDetailsClickType(92, "320001");
  app.advance(0.5);
  app.runUntilIdle();
  auto page = std::dynamic_pointer_cast<ZQVNumbrookViewController>(navigation->topViewController());
  ASSERT_TRUE(page);
  ASSERT_FALSE(app.requestsTo("/001/16/1").empty());
  EXPECT_EQ(app.requestsTo("/001/16/1").back().params, (Json{{"module", "3"}, {"studentUserId", "320001"}}));
  EXPECT_EQ(page->dataSource().size(), 1u);
}

// The pull is storing its reply when another parent signs in: the study-feed items of the reply
// are the first parent's, in their feed when they sign in again, and the next parent's feed
// stays empty.
TEST_F(StudyFeedRoad, ItemsOfAPullStoredWhileTheUserChangesAreTheFirstParents) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.runUntilIdle();
  // One commit's worth of class notices, then two study-feed items; asked once, for the first parent.
  const Json homework = {{"studentUserId", "320001"}, {"studentRealName", "李小明"}, {"homeworkType", "1"},
                         {"learningDynaType", "1"}, {"homeworkName", "第一单元"}, {"score", 90}};
  Json messages = Json::array();
  for (int id = 1; id <= 25; ++id)
    messages.push_back({{"noticeId", std::to_string(id)}, {"noticeType", "1"}, {"sendTime", "2026-03-01 08:00:00"},
                        {"title", "通知"}, {"content", "班级通知"}, {"sendUserId", "9"}});
  messages.push_back(feedMessage(101, homework));
  messages.push_back(feedMessage(102, homework));
  std::atomic<bool> answered{false};
  app.service.handle("/02/5/0", [&](const fake::Request& request) {
    const bool first = request.params.value("userId", "") == "20001" && !answered.exchange(true);
    return fake::Reply::result(1, "", first ? messages : Json::array());
  });
  {
    SignInAtThePullsFirstCommit change(app);
    app.delegate->getMsgList();
    app.runUntilIdle();
    ASSERT_TRUE(change.happened());
  }
  ASSERT_EQ(signedInUserId(), "20002");
  EXPECT_TRUE(ZQVOperationStudyDynamic::getStudyDynamicArrayStartItem(0).empty()) << "the next parent's feed";
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 0);

  app.delegate->logOutMethod();
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent()}});
  app.runUntilIdle();
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 2);
  auto feed = openFeed(*tabBar);
  ASSERT_TRUE(feed);
  EXPECT_EQ(shownIds(*feed), (std::vector<std::string>{"101", "102"})) << "the first parent's feed";
}

// The feed opened before the first pull has stored anything shows "no items"; when the pull lands,
// its items show there and then, read, and the conversation list's count is 0 again.
TEST_F(StudyFeedRoad, APullLandingAfterTheFeedOpenedFillsTheEmptyFeed) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.runUntilIdle();
  auto feed = openFeed(*tabBar);
  ASSERT_TRUE(feed);
  ASSERT_TRUE(feed->dataSource().empty());
  EXPECT_TRUE(app.findByText("暂时还没有新的学习动态"));

  const Json homework = {{"studentUserId", "320001"}, {"studentRealName", "李小明"}, {"homeworkType", "1"},
                         {"learningDynaType", "1"}, {"homeworkName", "第一单元"}, {"score", 90}};
  app.service.reply("/02/5/0", fake::Reply::result(1, "", Json::array({feedMessage(101, homework),
                                                                        feedMessage(102, homework)})));
  app.delegate->getMsgList();
  app.runUntilIdle();
  EXPECT_EQ(shownIds(*feed), (std::vector<std::string>{"101", "102"}));
  EXPECT_FALSE(feed->noDataView());
  EXPECT_FALSE(app.findByText("暂时还没有新的学习动态"));
  EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), 0);
}

// A question's picture arrives for a card above the row a finger rests on: the row stays where it
// is until the lift, and then lands where it lands when no finger was on the list.
TEST_F(StudyFeedRoad, APictureArrivingAboveARestingFingerMovesNothingUnderIt) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  app.runUntilIdle();
  const std::string png = test::UiEnvironment::twoColourPng(160, 120, ui::Color::rgb255(0, 0, 255),
                                                           ui::Color::rgb255(0, 0, 255));
  const Json explanation = {{"studentUserId", "320001"}, {"studentRealName", "李小明"}, {"learningDynaType", "7"},
                            {"teacherRealName", "李华"}, {"questionImg", "feed/q.png"}};
  const Json homework = {{"studentUserId", "320001"}, {"studentRealName", "李小明"}, {"homeworkType", "1"},
                         {"learningDynaType", "1"}, {"homeworkName", "第一单元"}, {"score", 90}};
  app.service.reply("/02/5/0", fake::Reply::result(1, "", Json::array({feedMessage(101, explanation),
                                                                        feedMessage(102, homework),
                                                                        feedMessage(103, homework)})));
  app.delegate->getMsgList();
  app.runUntilIdle();
  ASSERT_EQ(ZQVOperationStudyDynamic::getStudyDynamicArrayStartItem(0).size(), 3u);

  struct Case {
    const char* name;
    const char* folder;  // each case fetches its picture afresh, from a folder of its own
    bool finger;
    ui::TouchPhase end;  // how the finger's touch ends: lifted, or cancelled (a call coming in)
  };
  std::optional<double> landsWithoutFinger;
  for (const Case& c : {Case{"no finger", "/free", false, ui::TouchPhase::Ended},
                        Case{"a finger resting, then lifted", "/lifted", true, ui::TouchPhase::Ended},
                        Case{"a finger resting, its touch cancelled", "/cancelled", true, ui::TouchPhase::Cancelled}}) {
    SCOPED_TRACE(c.name);
    const std::string folder = c.folder;
    ZQVOperationStudyDynamic::updateDataServerDomain(app.service.url() + folder + "/");
    std::shared_ptr<ZQVStudyDynamicViewController> feed;
    // In the middle of the list, below the card.
    const ui::Point finger{60, 350};
    int row = -1;
    double before = 0;
    auto rowTop = [&](ui::TableView& table) {
      return table.convertRect(table.rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)), nullptr).minY();
    };
    app.service.handle(folder + "/feed/q.png", [&](const fake::Request&) {
      // The picture is on its way: the row below its card is where the parent sees it.
      EXPECT_TRUE(test::onTheMainLoopBeforeTheReply([&] {
        auto open = std::dynamic_pointer_cast<ZQVStudyDynamicViewController>(
            tabBar->navigationController()->topViewController());
        if (!open) return;
        const auto& table = open->tableview();
        const auto under = table->indexPathForRowAtPoint(table->convertPointFrom(finger, nullptr));
        if (!under) return;
        row = under->row;
        before = rowTop(*table);
        if (c.finger) app.window().sendTouch(71, ui::TouchPhase::Began, finger);
      })) << "the step ran on the main loop before the reply";
      return fake::Reply::file(png);
    });
    feed = openFeed(*tabBar);
    ASSERT_TRUE(feed);
    app.advance(0.5);
    app.runUntilIdle();
    ASSERT_GT(row, 0) << "the picture was asked for, with a row below its card under the finger";
    if (c.finger) {
      EXPECT_DOUBLE_EQ(rowTop(*feed->tableview()), before) << "still under the finger with the picture in";
      EXPECT_LT(feed->tableview()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(),
                120.0 / 160 * 345 + 164) << "the card waits for the touch's end to grow";
      app.window().sendTouch(71, c.end, finger);
      app.advance(0.5);
      app.runUntilIdle();
      EXPECT_DOUBLE_EQ(feed->tableview()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(),
                       120.0 / 160 * 345 + 164) << "the card grown once the touch ended";
      ASSERT_EQ(tabBar->navigationController()->topViewController(), feed) << "the touch's end opened nothing";
      ASSERT_TRUE(landsWithoutFinger);
      EXPECT_DOUBLE_EQ(rowTop(*feed->tableview()), *landsWithoutFinger);
    } else {
      ASSERT_DOUBLE_EQ(feed->tableview()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(),
                       120.0 / 160 * 345 + 164) << "the card grown with its picture";
      landsWithoutFinger = rowTop(*feed->tableview());
    }
    tabBar->navigationController()->popToRootViewControllerAnimated(false);
    app.advance(1.0);
    app.runUntilIdle();
  }
}

