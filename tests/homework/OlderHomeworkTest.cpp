/*
 * Checks the older homework model and its request facade: how flat work records become day groups,
 * what missing ids do, and how replies turn into groups, records or one of the facade's messages.
 * Requests go through one shared facade instance, and replies reach the callbacks while
 * env.runUntilIdle() runs, so a test makes its calls first and reads its locals afterwards.
 * Callbacks capture those locals by reference, which holds because the loop is drained before they
 * go out of scope. The helpers flatten groups and errors into plain strings for comparison.
 */
#include <gtest/gtest.h>

#include "HomeworkFixture.h"
#include "homework/older/ZQVHomeWorkModel.h"
#include "homework/older/ZQVWorkAsyncBlockRequest.h"
#include "server/ZQVCacheTime.h"
#include "ui/Image.h"

using sys::Json;
using Facade = ZQVWorkAsyncBlockRequest;

namespace {

// The completion time is left out entirely when empty, so the parser meets an absent key and not
// an empty string. The list id follows from the id: work "3" has listId "L3".
Json work(const std::string& id, const std::string& day, const std::string& status, const std::string& completeTime = "") {
  Json w = {{"homeworkId", id}, {"endTime", day + " 18:00:00"}, {"status", status}, {"listId", "L" + id}};
  if (!completeTime.empty()) w["completeTime"] = completeTime;
  return w;
}
std::vector<std::vector<std::string>> idsOf(const WorkGroups& groups) {
  std::vector<std::vector<std::string>> ids;
  for (const auto& g : groups) {
    ids.emplace_back();
    for (const auto& w : g) ids.back().push_back(w->homeWorkId);
  }
  return ids;
}
std::string msgOf(const std::optional<sys::Error>& error) {
  if (!error) return "<none>";
  auto it = error->userInfo.find("ZQVMsg");
  return it == error->userInfo.end() ? "" : it->second;
}

}  // namespace

class OlderHomework : public HomeworkDataFixture {};

TEST_F(OlderHomework, DayGroupsOfTheToDoAndHistoryViews) {
  using Groups = std::vector<std::vector<std::string>>;
  const std::string today = ZQVCacheTime::currentTime();
  // Grouping looks at neighbours only: days A, A, B, A give {1, 2}, {3}, {4}, where 4 does not
  // rejoin its day. In the to-do view a completed work appears only if it was completed today, in
  // a group after the open one. The history view puts the not-done group of a day before the
  // submitted one, so an input of 1 (submitted), 2 (not done) comes out as {2}, {1}.
  struct Case {
    const char* name;
    Json works;
    bool history;
    Groups expected;
  } cases[] = {
      {"to do A, A, B, A", Json::array({work("1", "2026-12-01", "0"), work("2", "2026-12-01", "0"), work("3", "2026-12-02", "0"),
                                        work("4", "2026-12-01", "0")}),
       false, {{"1", "2"}, {"3"}, {"4"}}},
      {"to do, nothing completed today", Json::array({work("1", "2026-12-01", "0"), work("2", "2026-12-01", "1", "2020-01-01 08:00:00")}),
       false, {{"1"}}},
      {"to do, one completed today", Json::array({work("1", "2026-12-01", "0"), work("2", "2026-12-01", "1", today)}), false,
       {{"1"}, {"2"}}},
      {"history: submitted then not done", Json::array({work("1", "2026-12-01", "1"), work("2", "2026-12-01", "0")}), true,
       {{"2"}, {"1"}}},
      {"history: one submitted", Json::array({work("1", "2026-12-01", "1")}), true, {{"1"}}},
      {"history: two days", Json::array({work("1", "2026-12-01", "0"), work("2", "2026-12-01", "2"), work("3", "2026-12-02", "0")}),
       true, {{"1"}, {"2"}, {"3"}}},
  };
  for (const auto& c : cases) {
    auto works = ZQVHomeWorkModel::worksModelWithArray(c.works);
    auto groups = c.history ? ZQVHomeWorkModel::historyWorksDataSourceByDayWithWorkDataSource(works)
                            : ZQVHomeWorkModel::tbdWorksDataSourceByDayWithWorkDataSource(works);
    EXPECT_EQ(idsOf(groups), c.expected) << c.name;
  }
  // Numbers in the reply become strings, and absent fields become an empty string or an empty list
  // and not an error.
  auto record = ZQVHomeWorkModel::initNSDictionary({{"homeworkId", 5}, {"rownum", 3}, {"images", {{{"imgBig", "b"}, {"imgSmall", "s"}}}}});
  EXPECT_EQ(record->homeWorkId, "5");
  EXPECT_EQ(record->rowNum, "3");
  EXPECT_EQ(record->completeTime, "");
  EXPECT_TRUE(record->finishedImages.empty());
  ASSERT_EQ(record->images.size(), 1u);
  EXPECT_EQ(record->images[0]->imgBig, "b");
  // Both works have status "0", so the end time alone decides: one long past counts as finished,
  // one far ahead does not.
  EXPECT_TRUE(ZQVHomeWorkModel::workFinished(ZQVHomeWorkModel::initNSDictionary(work("1", "2001-01-01", "0"))));
  EXPECT_FALSE(ZQVHomeWorkModel::workFinished(ZQVHomeWorkModel::initNSDictionary(work("1", "2999-01-01", "0"))));
}

TEST_F(OlderHomework, MissingIdsAnswerAtOnceAndSendNothing) {
  auto facade = Facade::sharedInstance();
  for (const std::string id : {"", "(null)", "null"}) {
    // Nothing runs the loop before the comparison, so the list is complete only if each callback
    // fires inside its call; the order of the expected messages is the order of the calls.
    std::vector<std::string> errors;
    facade->asyncFetchWorkCountWithStudentUserId(id, [&](auto&, auto& e) { errors.push_back(msgOf(e)); });
    facade->asyncFetchUnFinishedWorkListWithStudentUserId(id, [&](auto&, auto& e) { errors.push_back(msgOf(e)); });
    facade->asyncFetchHistoryWorkListWithStudentUserId(id, "L", "0", "10", [&](auto&, auto& e) { errors.push_back(msgOf(e)); });
    facade->asyncFetchFinishedWorkListWithToDayWithStudentUserId(id, [&](auto&, auto& e) { errors.push_back(msgOf(e)); });
    // Here the student id is valid and only the list id is missing; the message names both all the
    // same.
    facade->asyncFetchSubmitWorkWithStudentUserId("30001", id, {}, [&](auto& e) { errors.push_back(msgOf(e)); });
    EXPECT_EQ(errors, (std::vector<std::string>{"-->[作业数量接口] -->sUID为空", "-->[作业列表接口] -->sUID为空",
                                                "-->[历史作业接口] -->sUID为空", "-->[获取今日完成作业接口] -->sUID为空",
                                                "-->[提交/撤销作业接口] -->sUID、listID为空"}))
        << "id \"" << id << "\"";
  }
  // A request that had been queued in spite of the missing id would go out now, before the log is
  // checked.
  env.runUntilIdle();
  for (const char* path : {"/001/06/1", "/001/06/2", "/001/06/3", "/001/06/5", "/001/06/6"})
    EXPECT_TRUE(service.requestsTo(path).empty()) << path;
}

TEST_F(OlderHomework, RepliesBecomeGroupsRecordsOrErrors) {
  auto facade = Facade::sharedInstance();
  service.reply("/001/06/2", fake::Reply::json({{"result", 1}, {"msg", "维护中"}, {"data", Json::array({work("1", "2026-12-01", "0")})}}));
  std::string listError;
  facade->asyncFetchUnFinishedWorkListWithStudentUserId("30001", [&](auto& groups, auto& e) {
    EXPECT_FALSE(groups);
    listError = msgOf(e);
  });
  env.runUntilIdle();
  EXPECT_EQ(listError, "维护中") << "a message makes it an error, data or not";
  EXPECT_EQ(service.requestsTo("/001/06/2")[0].params, (Json{{"studentUserId", "30001"}, {"status", "0"}}));

  // Finished and unfinished lists share a path, so this scripted reply replaces the one above.
  service.reply("/001/06/2", fake::Reply::json({{"result", 1}, {"msg", ""}, {"data", Json::array({work("1", "2026-12-01", "1")})}}));
  std::optional<WorkGroups> finished;
  facade->asyncFetchFinishedWorkListWithStudentUserId("30001", [&](auto& groups, auto&) { finished = groups; });
  env.runUntilIdle();
  ASSERT_TRUE(finished);
  EXPECT_EQ(idsOf(*finished), (std::vector<std::vector<std::string>>{{"1"}}));

  // Success with an empty message and no data at all is reported as an error saying that there is
  // no more homework.
  service.reply("/001/06/6", fake::Reply::json({{"result", 1}, {"msg", ""}}));
  std::string historyError;
  facade->asyncFetchSearchHistoryWorkListWithStudentUserId("30001", "L1", "20", "10", "数学",
                                                          [&](auto&, auto& e) { historyError = msgOf(e); });
  env.runUntilIdle();
  EXPECT_EQ(historyError, "暂无更多作业");
  EXPECT_EQ(service.requestsTo("/001/06/6")[0].params, (Json{{"studentUserId", "30001"}, {"listId", "L1"}, {"rownum", "20"},
                                                             {"pageSize", "10"}, {"keyword", "数学"}, {"flag", "2"}}));

  // A refused submit or withdraw, like a lost connection, reads as a network fault to the user;
  // an accepted one answers with no error.
  struct SubmitCase {
    const char* name;
    fake::Reply reply;
    const char* expected;
  } submits[] = {{"refused", fake::Reply::result(0, "已截止"), "网络异常稍后重试"},
                 {"transport", fake::Reply::withStatus(503), "网络异常稍后重试"},
                 {"accepted", fake::Reply::result(1, ""), "<none>"}};
  for (const auto& c : submits) {
    service.reply("/001/06/3", c.reply);
    std::string submitError, withdrawError;
    facade->asyncFetchSubmitWorkWithStudentUserId("30001", "L1", {"a", "b"}, [&](auto& e) { submitError = msgOf(e); });
    env.runUntilIdle();
    facade->asyncFetchCancelSubmitWorkWithStudentUserId("30001", "L1", [&](auto& e) { withdrawError = msgOf(e); });
    env.runUntilIdle();
    EXPECT_EQ(submitError, c.expected) << c.name;
    EXPECT_EQ(withdrawError, c.expected) << c.name;
  }
  // The log runs across the three cases: the first entry is the submit of the first case, the
  // second its withdrawal, which carries status "0" and no pictures.
  EXPECT_EQ(service.requestsTo("/001/06/3")[0].params["images"], (Json{"a", "b"}));
  EXPECT_EQ(service.requestsTo("/001/06/3")[1].params, (Json{{"studentUserId", "30001"}, {"listId", "L1"}, {"status", "0"}}));

  service.reply("/001/06/1", fake::Reply::result(1, "", {{"finished", 3}}));
  std::optional<Json> counts;
  facade->asyncFetchWorkCountWithStudentUserId("30001", [&](auto& c, auto&) { counts = c; });
  env.runUntilIdle();
  ASSERT_TRUE(counts);
  EXPECT_EQ((*counts)["finished"], 3);
}

TEST_F(OlderHomework, PicturesUploadOneByOneAndReSendsAreBounded) {
  auto facade = Facade::sharedInstance();
  const Facade::Images pictures(3, ui::Image::withColor(ui::Color::red(), {4, 4}));
  auto sent = std::make_shared<std::atomic<int>>(0);  // counted on the service's threads
  service.handle("/001/06/4", [sent](const fake::Request& request) {
    EXPECT_EQ(request.files.size(), 1u);
    return fake::Reply::result(1, "", "http://127.0.0.1:9/w" + std::to_string(++*sent) + ".png");
  });
  struct Call {
    bool withPaths;
    long count;
  };
  std::vector<Call> calls;
  std::vector<std::string> paths;
  // The callback runs after each upload with the running count: here (no paths, 1), (no paths, 2),
  // then a last call with all three paths.
  facade->asyncFetchSubmitWorkPictureWithListID("L1", pictures, [&](auto& p, long count, auto& e) {
    EXPECT_FALSE(e);
    calls.push_back({bool(p), count});
    if (p) paths = *p;
  });
  env.runUntilIdle();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_FALSE(calls[0].withPaths);
  EXPECT_EQ(calls[0].count, 1);
  EXPECT_FALSE(calls[1].withPaths);
  EXPECT_EQ(calls[1].count, 2);
  EXPECT_TRUE(calls[2].withPaths);
  EXPECT_EQ(paths.size(), 3u);
  EXPECT_EQ(service.requestsTo("/001/06/4")[0].params, (Json{{"listId", "L1"}}));

  // Transport failures, and replies that are neither a success nor carry a message, are sent
  // again six times in all for one submission, then it ends.
  struct Case {
    const char* name;
    fake::Reply reply;
  } failures[] = {{"transport", fake::Reply::withStatus(503)}, {"no address, no message", fake::Reply::result(1, "")}};
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    const auto sentBefore = service.requestsTo("/001/06/4").size();
    service.reply("/001/06/4", c.reply);
    std::string error;
    int completions = 0;
    facade->asyncFetchSubmitWorkPictureWithListID("L1", pictures, [&](auto& p, long, auto& e) {
      EXPECT_FALSE(p);
      ++completions;
      error = msgOf(e);
    });
    env.runUntilIdle();
    // Three pictures are waiting, but the whole submission sends 7 times, 1 + 6: the bound is not
    // per picture, and once it is used up the submission ends with a single callback.
    EXPECT_EQ(service.requestsTo("/001/06/4").size() - sentBefore, 7u) << "the first send and six more";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(error, "网络异常稍后重试");
  }
}

TEST_F(OlderHomework, ACancelledRequestAnswersNothing) {
  auto facade = Facade::sharedInstance();
  // The delay keeps both replies outstanding while the cancels run; without it a reply could
  // already be in.
  service.reply("/001/06/2", fake::Reply::result(1, "", Json::array()).delayed(0.5));
  service.reply("/001/06/6", fake::Reply::result(1, "", Json::array()).delayed(0.5));
  int answers = 0;
  facade->asyncFetchUnFinishedWorkListWithStudentUserId("30001", [&](auto&, auto&) { ++answers; });
  facade->cancelAsyncFetchFinishedWorkList();  // the two list operations share one
  facade->asyncFetchHistoryWorkListWithStudentUserId("30001", "L", "0", "10", [&](auto&, auto&) { ++answers; });
  facade->cancelAsyncFetchSearchHistoryWorkList();
  env.runUntilIdle();
  EXPECT_EQ(answers, 0);
  // A cancel does not disable the shared operation: the next request on it is answered, and an
  // empty data array yields an empty list of groups, which differs from no groups.
  facade->asyncFetchUnFinishedWorkListWithStudentUserId("30001", [&](auto& groups, auto&) {
    ++answers;
    EXPECT_TRUE(groups && groups->empty());
  });
  env.runUntilIdle();
  EXPECT_EQ(answers, 1);
}

