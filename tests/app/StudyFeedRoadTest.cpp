// The study feed as the app wires it: items come with the notices pull, the conversation list's row
// opens the feed, a card's product button opens the product page, which asks the service.
#include "ShellFixture.h"
#include "messaging/ChatListCell.h"
#include "messaging/MessagingHooks.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"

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

}  // namespace

class StudyFeedRoad : public ShellFixture {};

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
