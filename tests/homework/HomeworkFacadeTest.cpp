/*
 * Exercises the homework calls of the manager and the upload sequence against a fake service, from
 * the parameters sent to what the callbacks receive. A test sets the reply for a path, makes the
 * call, runs the loop until idle and then reads the collected answers and the service's request
 * log. Replies are cached for the signed-in user, so earlier calls in a test decide whether a
 * stored answer comes before the fresh one. The row and grouping helpers work on models built in
 * place and need no replies.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "HomeworkFixture.h"
#include "homework/HomeworkHooks.h"
#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/ZQVLearningGardenManager.h"
#include "homework/requests/ZQVUploadHomeWorkFileRequest.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "ui/Image.h"

using sys::Json;
using Manager = ZQVLearningGardenManager;
using fake::Reply;

namespace {

Json homework(const std::string& id, const std::string& endTime, const std::string& completeTime = "") {
  return {{"homeworkId", id}, {"homeworkName", "作业" + id}, {"endTime", endTime}, {"completeTime", completeTime}};
}

// Builds a finished page whose ids run from first and whose days advance every third id. Integer
// division gives ids 1 and 2 day 10, ids 3 to 5 day 11, and id 10 day 13, since 10 / 3 is 3. The
// two totals are fixed and do not follow count.
Json page(int count, int first = 1) {
  Json datas = Json::array();
  for (int i = 0; i < count; ++i) {
    const int day = 10 + (first + i) / 3;
    datas.push_back(homework(std::to_string(first + i), "2026-02-" + std::to_string(day) + " 18:00:00",
                             "2026-02-" + std::to_string(day) + " 09:00:00"));
  }
  return {{"finishedCount", "12"}, {"expiredCount", "3"}, {"studentUserId", "30001"}, {"datas", datas}};
}

// Holds one run of the callback. A single request can produce two of these, so answers are kept in
// a vector rather than overwritten.
struct PageAnswer {
  std::optional<std::vector<HomeWorkPtr>> list;
  Manager::Statistics statistics;
  std::optional<sys::Error> error;
};

}  // namespace

class HomeworkFacade : public HomeworkDataFixture {
 protected:
  // Gives back the answers in order of arrival, a stored page ahead of the fresh one. The callback
  // writes to a local vector, so the loop has to be idle before this returns.
  std::vector<PageAnswer> finishedPage(const std::string& lastTime) {
    std::vector<PageAnswer> answers;
    Manager::LGChildFinishedHomeWorkListBlock(
        [&](const auto& list, const auto& statistics, const auto& error) { answers.push_back({list, statistics, error}); },
        lastTime, "30001");
    env.runUntilIdle();
    return answers;
  }
};

TEST_F(HomeworkFacade, PagedListsSendLastTimeOnlyForLaterPagesAndCacheOnlyFirstPages) {
  service.reply("/001/12/3", Reply::result(1, "", page(10)));
  auto first = finishedPage("");
  ASSERT_EQ(first.size(), 1u) << "nothing stored yet";
  ASSERT_TRUE(first[0].list);
  EXPECT_EQ(first[0].list->size(), 10u);
  EXPECT_EQ(first[0].statistics->finishedCount, "12");
  // An empty last time is left out of the request altogether, not sent as an empty string.
  EXPECT_EQ(service.requestsTo("/001/12/3")[0].params, (Json{{"pageSize", "10"}, {"studentUserId", "30001"}}));

  service.reply("/001/12/3", Reply::result(1, "", page(2, 11)));
  auto again = finishedPage("");
  ASSERT_EQ(again.size(), 2u) << "the stored first page, then the fresh one";
  EXPECT_EQ(again[0].list->size(), 10u);
  EXPECT_EQ(again[1].list->size(), 2u);

  // This is the completion time of id 10, the last record of the first page, which is how a caller
  // asks for what follows it. One answer shows that neither the stored first page nor an earlier
  // copy is handed over for it.
  auto later = finishedPage("2026-02-13 09:00:00");
  EXPECT_EQ(later.size(), 1u) << "a later page is never stored";
  EXPECT_EQ(service.requestsTo("/001/12/3").back().params,
            (Json{{"lastTime", "2026-02-13 09:00:00"}, {"pageSize", "10"}, {"studentUserId", "30001"}}));
}

TEST_F(HomeworkFacade, RequestsCarryTheirParameters) {
  service.reply("/001/12/1", Reply::result(1, "", Json::array({homework("1", at(3600))})));
  service.reply("/001/12/2", Reply::result(1, "", page(1)));
  // The used time is a JSON number here, and the model is expected to hold it as the text
  // "125000".
  service.reply("/001/10/5", Reply::result(1, "", {{"usedTime", 125000}, {"errorCnt", "2"}}));
  service.reply("/001/13/3", Reply::result(1, "", {{"homeworkType", "99"}}));
  int answers = 0;
  Manager::LGChildUnFinishedHomeWorkListBlock([&](const auto& list, const auto&) { answers += list ? 1 : 0; }, "30001");
  Manager::LGChildOutTimeHomeWorkListBlouk([&](const auto& list, const auto&, const auto&) { answers += list ? 1 : 0; },
                                           "", "30001");
  HomeWorkPtr detail;
  Manager::LGChildFinishedHomeWorkDetailBlock("h-1", "30001", [&](const HomeWorkPtr& h, const auto&) { detail = h; });
  HomeWorkPtr offline;
  Manager::LGLineDownHomeWorkDoneDetail("h-2", "30001", [&](const HomeWorkPtr& h, const auto&) { offline = h; });
  env.runUntilIdle();
  // One list from each of the two calls; with nothing stored for this user, neither callback runs
  // a second time.
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(service.requestsTo("/001/12/1")[0].params, (Json{{"studentUserId", "30001"}}));
  EXPECT_EQ(service.requestsTo("/001/12/2")[0].params, (Json{{"pageSize", "10"}, {"studentUserId", "30001"}}));
  // Both detail calls send homeworkType "1", including the offline one, whose reply then carries
  // type "99". The type in the model therefore comes from the reply and not from the request.
  EXPECT_EQ(service.requestsTo("/001/10/5")[0].params,
            (Json{{"homeworkId", "h-1"}, {"studentUserId", "30001"}, {"homeworkType", "1"}}));
  EXPECT_EQ(service.requestsTo("/001/13/3")[0].params,
            (Json{{"homeworkId", "h-2"}, {"studentUserId", "30001"}, {"homeworkType", "1"}}));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->usedTime, "125000");
  ASSERT_TRUE(offline);
  EXPECT_EQ(offline->homeworkType, "99");
}

// Separates two outcomes: a successful reply with unusable data still brings a list, while a
// refusal, a body that is not JSON or an HTTP failure brings an error and no list. In the mixed
// array the number and the string are skipped, so one homework of three elements remains.
TEST_F(HomeworkFacade, BadRepliesGiveEmptyListsOrErrors) {
  struct Case {
    const char* what;
    Reply reply;
    bool list;        // a list comes
    std::size_t size;  // of that size
  } cases[] = {
      {"data missing", Reply::json({{"result", 1}}), true, 0},
      {"data null", Reply::result(1, "", nullptr), true, 0},
      {"data an object", Reply::result(1, "", {{"a", 1}}), true, 0},
      {"elements not objects", Reply::result(1, "", Json::array({1, "x", homework("1", "")})), true, 1},
      {"refusal", Reply::result(0, "没有权限"), false, 0},
      {"not JSON", Reply::text("<html>"), false, 0},
      {"HTTP 500", Reply::withStatus(500), false, 0},
  };
  for (const auto& c : cases) {
    service.reply("/001/12/1", c.reply);
    std::optional<std::vector<HomeWorkPtr>> got;
    std::optional<sys::Error> error;
    int calls = 0;
    Manager::LGChildUnFinishedHomeWorkListBlock(
        [&](const auto& list, const auto& e) {
          // Counting the runs catches a callback that fires twice, which the overwritten list and
          // error would hide.
          ++calls;
          got = list;
          error = e;
        },
        "child-" + std::string(c.what));  // a child of its own: nothing stored
    env.runUntilIdle();
    EXPECT_EQ(calls, 1) << c.what;
    EXPECT_EQ(got.has_value(), c.list) << c.what;
    if (c.list) EXPECT_EQ(got->size(), c.size) << c.what;
    else EXPECT_TRUE(error) << c.what;
  }
  service.reply("/001/12/1", Reply::result(0, "没有权限"));
  std::optional<sys::Error> refusal;
  Manager::LGChildUnFinishedHomeWorkListBlock([&](const auto&, const auto& e) { refusal = e; }, "30009");
  env.runUntilIdle();
  ASSERT_TRUE(refusal);
  // The service's own message travels in the error's userInfo under this key, so a screen can show
  // it.
  EXPECT_EQ(refusal->userInfo.at("ZQVMsg"), "没有权限");
}

// Follows one cached spoken homework through the ways a later request can end. The first call
// stores a good reply for "s-1", and that stored copy is what the dropped connection below falls
// back on. Refusals and replies without data must not fall back, although the same copy is still
// there.
TEST_F(HomeworkFacade, SpokenDetailsSendOnlyGivenIdsAndStandInOnlyAfterATransportFailure) {
  service.reply("/001/14/1", Reply::result(1, "", {{"homeworkId", "s-1"}, {"overall", "85"}}));
  std::vector<std::pair<std::shared_ptr<ZQVSpokenHomeWorkModel>, std::optional<sys::Error>>> answers;
  auto block = [&](const auto& homework, const auto& error) { answers.emplace_back(homework, error); };
  // Each call runs on a queue of its own: one at a time, so the log keeps their order.
  Manager::spokenHomeworkDetailsHomeworkId("s-1", "30001", block);
  env.runUntilIdle();
  // With an empty homework id the key is missing from the request; only the app type and the child
  // are sent.
  Manager::spokenHomeworkDetailsHomeworkId("", "30001", block);
  env.runUntilIdle();
  // Asking by unit changes two things in the request: the id goes under unitId, and appType is "1"
  // instead of "2".
  Manager::verboUnitId("u-9", "30001", block);
  env.runUntilIdle();
  auto sent = service.requestsTo("/001/14/1");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].params, (Json{{"appType", "2"}, {"homeworkId", "s-1"}, {"studentUserId", "30001"}}));
  EXPECT_EQ(sent[1].params, (Json{{"appType", "2"}, {"studentUserId", "30001"}}));
  EXPECT_EQ(sent[2].params, (Json{{"appType", "1"}, {"unitId", "u-9"}, {"studentUserId", "30001"}}));
  ASSERT_EQ(answers.size(), 3u) << "a stored reply is not handed over before the request";
  EXPECT_EQ(answers[0].first->totalAverageScore(), 85);

  answers.clear();
  // Nothing comes back from the service now, so the homework can only be the one stored by the
  // first call. It arrives without an error, which means the callback cannot tell it from a fresh
  // reply.
  service.reply("/001/14/1", Reply::dropped());
  Manager::spokenHomeworkDetailsHomeworkId("s-1", "30001", block);
  env.runUntilIdle();
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0].first) << "the stored homework stands in after a transport failure";
  EXPECT_FALSE(answers[0].second);
  EXPECT_EQ(answers[0].first->homeworkId, "s-1");

  answers.clear();
  // The refusal carries a homework on purpose: the result decides, so neither the "gone" homework
  // nor the stored "s-1" may reach the callback.
  service.reply("/001/14/1", Reply::result(0, "作业已删除", {{"homeworkId", "gone"}}));
  Manager::spokenHomeworkDetailsHomeworkId("s-1", "30001", block);
  env.runUntilIdle();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first) << "a refusal is an error, not a homework";
  ASSERT_TRUE(answers[0].second);
  EXPECT_EQ(answers[0].second->userInfo.at("ZQVMsg"), "作业已删除");

  answers.clear();
  // Without a msg the refusal has to be recognised by its result alone.
  service.reply("/001/14/1", Reply::json({{"result", 0}, {"data", {{"homeworkId", "gone"}}}}));
  Manager::spokenHomeworkDetailsHomeworkId("s-1", "30001", block);
  env.runUntilIdle();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first) << "a refusal without a message is an error too";

  answers.clear();
  service.reply("/001/14/1", Reply::json({{"result", 1}}));
  Manager::spokenHomeworkDetailsHomeworkId("s-1", "30001", block);
  env.runUntilIdle();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first) << "a reply without its homework is an error, not an empty homework all read";
  EXPECT_TRUE(answers[0].second);
}

TEST_F(HomeworkFacade, SpokenSubmissionReportsTheResult) {
  // The result is the string "1" here and a number in the refusal below, so both spellings must be
  // read correctly.
  service.reply("/001/14/4", Reply::json({{"result", "1"}, {"msg", ""}}));
  std::optional<bool> submitted;
  Manager::spokenHomeworkSubmitHomeworkId("s-1", "30001", [&](bool ok, const auto&) { submitted = ok; });
  env.runUntilIdle();
  EXPECT_EQ(submitted, true);
  EXPECT_EQ(service.requestsTo("/001/14/4")[0].params, (Json{{"homeworkId", "s-1"}, {"studentUserId", "30001"}}));
  service.reply("/001/14/4", Reply::result(0, "提交失败"));
  Manager::spokenHomeworkSubmitHomeworkId("s-1", "30001", [&](bool ok, const auto&) { submitted = ok; });
  env.runUntilIdle();
  EXPECT_EQ(submitted, false);
}

// The dot shows when at least one child has something waiting, with the count given as text or as
// a number: "0" and 2 together give true. The second call reports twice, true from the stored list
// and then false from the reply that is not a list, which makes three values in all.
TEST_F(HomeworkFacade, StatisticsSetTheRedDot) {
  std::vector<bool> dots;
  HomeworkHooks hooks;
  hooks.redPointShow = [&](bool show) { dots.push_back(show); };
  setHomeworkHooks(hooks);
  service.reply("/001/10/1", Reply::result(1, "", Json::array({{{"waitingToFishCount", "0"}}, {{"waitingToFishCount", 2}}})));
  Manager::LGChildHomeWorkStatistical();
  env.runUntilIdle();
  service.reply("/001/10/1", Reply::result(1, "", {{"not", "a list"}}));
  Manager::LGChildHomeWorkStatistical();
  env.runUntilIdle();
  // The hook writes to the local vector, so it is removed before that vector goes out of scope.
  setHomeworkHooks({});
  EXPECT_EQ(dots, (std::vector<bool>{true, true, false})) << "stored list, then the fresh one (not a list: hidden)";
}

// Rows are a flat list in which a day string precedes the homework of that day. Three records over
// two days become five rows: day, 1, 2, day, 3. The records are expected in day order, as the
// helper compares a record with the day before it.
TEST(HomeworkRows, DayRowsFollowTheDayOfEachRecord) {
  auto record = [](const std::string& id, const std::string& end) {
    return ZQVChildUpHomeWorkModel::initWithDictionary({{"homeworkId", id}, {"endTime", end}});
  };
  const std::vector<HomeWorkPtr> three = {record("1", "2016-03-01 08:00:00"), record("2", "2016-03-01 18:00:00"),
                                          record("3", "2016-03-02 08:00:00")};
  auto rows = Manager::homeWorkInsertOutTime({}, three);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(std::get<std::string>(rows[0]), "2016-03-01");
  EXPECT_EQ(std::get<HomeWorkPtr>(rows[1]), three[0]);
  EXPECT_EQ(std::get<HomeWorkPtr>(rows[2]), three[1]);
  EXPECT_EQ(std::get<std::string>(rows[3]), "2016-03-02");
  EXPECT_EQ(std::get<HomeWorkPtr>(rows[4]), three[2]);
  // Passing the earlier rows continues the list: the last day is already 2016-03-02, so five rows
  // grow by the record alone.
  auto more = Manager::homeWorkInsertOutTime(rows, {record("4", "2016-03-02 09:00:00")});
  ASSERT_EQ(more.size(), 6u) << "a page that continues the day adds no day row";
  // A date without a clock time and an empty time both add no day row, so five rows become seven.
  // Starting from rows again also shows that the call above returned a new list and left its
  // argument as it was.
  auto shortTime = Manager::homeWorkInsertOutTime(rows, {record("5", "2016-03-03"), record("6", "")});
  EXPECT_EQ(shortTime.size(), 7u) << "records without a usable time join the day before";
  // The sibling helper takes the day from completeTime instead of endTime, which is what finished
  // homework is grouped by.
  auto finished = ZQVChildUpHomeWorkModel::initWithDictionary({{"completeTime", "2016-04-01 10:00:00"}});
  EXPECT_EQ(std::get<std::string>(Manager::homeWorkInsertTime({}, {finished})[0]), "2016-04-01");
}

TEST_F(HomeworkFacade, DueSoonAndSubjectGroups) {
  auto due = [&](double seconds) {
    return ZQVChildUpHomeWorkModel::initWithDictionary({{"endTime", at(seconds)}});
  };
  auto twoHours = due(7200);
  // The first homework, 20000 seconds away, is passed over, and the one due in 7200 is returned as
  // the same object, not a copy.
  EXPECT_EQ(Manager::promptOutTimeHomeWork({due(20000), twoHours}), twoHours);
  auto past = due(-60);
  // A deadline already gone by also counts, so the homework 60 seconds late is returned ahead of
  // the later one.
  EXPECT_EQ(Manager::promptOutTimeHomeWork({past, twoHours}), past);
  // Exactly 10800 seconds, three hours, is already too far away: the limit itself is excluded.
  // With no match, as with an empty list, the result is a null pointer.
  EXPECT_FALSE(Manager::promptOutTimeHomeWork({due(10800), due(20000)}));
  EXPECT_FALSE(Manager::promptOutTimeHomeWork({}));

  auto subject = [](const char* code) { return ZQVChildUpHomeWorkModel::initWithDictionary({{"subject", code}}); };
  // Groups follow the order of the subject codes, not of arrival: "1" comes before "3" although a
  // "3" was first. The unlisted code "7" forms no group and its homework is dropped, leaving three
  // of the four.
  auto groups = Manager::homeWorkTypeTosubjects({subject("3"), subject("1"), subject("3"), subject("7")});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].subject, "语文");
  EXPECT_EQ(groups[0].homeworks.size(), 1u);
  EXPECT_EQ(groups[1].subject, "英语");
  EXPECT_EQ(groups[1].homeworks.size(), 2u);
}

// Drives the upload sequence, in which a filled url marks an item as already on the server. The
// sequence writes urls into the shared picture objects, so a test can pass the same objects again
// to try a retry.
class HomeworkUpload : public HomeworkDataFixture {
 protected:
  // A picture with a url stands for one uploaded earlier; with the default empty url it still has
  // to be sent. The small image gives the encoder something to turn into bytes.
  static HomeWorkImagePtr picture(const std::string& url = "") {
    auto p = std::make_shared<ZQVHomeWorkImage>();
    p->url = url;
    p->image = ui::Image::withColor(ui::Color::white(), {4, 4});
    return p;
  }
  // Runs the sequence; answers "done" or "error".
  std::string upload(const ZQVUploadHomeWorkFileRequest::Images& images,
                     const ZQVUploadHomeWorkFileRequest::Voices& voices = {}) {
    std::vector<std::string> outcome;
    ZQVUploadHomeWorkFileRequest::uploadImages(
        images, voices, [&] { outcome.push_back("done"); }, [&](const auto&) { outcome.push_back("error"); },
        Json{{"studentUserId", "30001"}});
    env.runUntilIdle();
    EXPECT_EQ(outcome.size(), 1u) << "exactly one closure runs";
    // The check above does not stop the test, so an empty outcome is handled here rather than
    // indexed.
    return outcome.empty() ? "" : outcome[0];
  }
};

TEST_F(HomeworkUpload, SendsWhatIsNewInOrderAndRetriesOnlyTheRest) {
  // The handler shares ownership of the counter, so it stays valid even if the handler outlives
  // this test's body.
  auto sent = std::make_shared<std::atomic<int>>(0);  // counted on the service's threads
  service.handle("/001/13/1", [sent](const fake::Request&) {
    const int n = ++*sent;
    // Only the second upload is refused. The first run sends a as number 1 and stops at b, number
    // 2; the retry sends b as 3 and c as 4, which explains the addresses p3 and p4 below.
    if (n == 2) return fake::Reply::result(0, "图片过大");
    return fake::Reply::result(1, "", {{"url", "http://h/p" + std::to_string(n) + ".png"}});
  });
  auto a = picture(), b = picture(), c = picture(), onServer = picture("http://h/old.png");
  // The picture with an address sits between the new ones to show that it is passed over without a
  // request and without ending the sequence.
  EXPECT_EQ(upload({a, onServer, b, c}), "error");
  EXPECT_EQ(a->url, "http://h/p1.png") << "kept after the failure";
  EXPECT_EQ(b->url, "");
  EXPECT_EQ(c->url, "");
  ASSERT_EQ(service.requestsTo("/001/13/1").size(), 2u) << "the third picture is not sent";
  ASSERT_TRUE(service.requestsTo("/001/13/1")[0].file("file"));
  EXPECT_EQ(service.requestsTo("/001/13/1")[0].file("file")->fileName, "homeworkImage.png");

  EXPECT_EQ(upload({a, onServer, b, c}), "done");
  EXPECT_EQ(b->url, "http://h/p3.png");
  EXPECT_EQ(c->url, "http://h/p4.png");
  EXPECT_EQ(service.requestsTo("/001/13/1").size(), 4u);
  EXPECT_EQ(upload({a, b, c}), "done") << "everything on the server: nothing is sent";
  EXPECT_EQ(service.requestsTo("/001/13/1").size(), 4u);
}

// Covers two failures around one picture: a successful reply whose url is empty, and a picture
// with no image to encode. Both must end in the error closure, as an item without an address would
// look unsent.
TEST_F(HomeworkUpload, AReplyWithoutAnAddressOrAPictureWithoutBytesIsAFailure) {
  service.reply("/001/13/1", Reply::result(1, "", {{"url", ""}}));
  auto a = picture();
  EXPECT_EQ(upload({a}), "error");
  EXPECT_EQ(a->url, "") << "no empty address handed in";
  auto empty = std::make_shared<ZQVHomeWorkImage>();
  EXPECT_EQ(upload({empty}), "error");
}

TEST_F(HomeworkUpload, AVoiceThatCannotBeReadEndsWithAnError) {
  auto voice = std::make_shared<ZQVRecordingVoiceModel>();
  voice->voicWavFileName = "missing.wav";
  auto second = std::make_shared<ZQVRecordingVoiceModel>();
  EXPECT_EQ(upload({}, {voice, second}), "error");
  // The file is read before anything is sent, so a missing recording leaves no request behind.
  EXPECT_TRUE(service.requestsTo("/001/13/2").empty());
  // An address on the first voice means its missing file no longer matters. The second has neither
  // address nor file name and still does not turn the outcome into an error.
  voice->url = "http://h/v.amr";
  EXPECT_EQ(upload({}, {voice, second}), "done") << "only the first voice record is looked at";
}

// The three replies lack a usable datas array in different ways: plain text, no such key, and a
// string in its place. The callback still runs once, but with no list, no counts and no error,
// even where finishedCount is present. The unfinished list differs here, since bad data gives it
// an empty list.
TEST_F(HomeworkFacade, APageWithoutItsListBringsNeitherRowsNorCounts) {
  for (const Json& data : {Json("text"), Json{{"finishedCount", "5"}}, Json{{"finishedCount", "5"}, {"datas", "x"}}}) {
    service.reply("/001/12/3", Reply::result(1, "", data));
    // The fixture's hooks read this member when asked, so assigning it switches the cache to
    // another user and keeps one case from answering the next.
    user = "u-" + data.dump();  // nothing stored for this user
    auto answers = finishedPage("");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].list) << data.dump();
    EXPECT_FALSE(answers[0].statistics) << data.dump();
    EXPECT_FALSE(answers[0].error) << data.dump();
  }
}
