/*
 * Drives the queue that sends recorded answers to a fake service, one after another. An added
 * answer is converted to MP3, posted to /001/14/2 and then reported to the delegate as done or
 * failed; score queries go separately to /001/14/3. Each test sets the service's replies and calls
 * listen() before adding answers, then runs the environment until idle and compares events,
 * requests sent and what is left in the queue. A Gate holds replies back where a test must act
 * while a request is under way.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "SpokenDataFixture.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVSpokenHomeworkRequests.h"
#include "sys/NotificationCenter.h"

using fake::Reply;
using sys::Json;
using namespace spoken_test;

namespace {

// Holds the requests of a path at the service until the test lets them go. A copy shares the one
// gate: the service's handlers keep theirs, so a request still on its way out of `pass` when the
// test ends never waits on a gate already gone. The test's own copy opens it as it goes.
class Gate {
 public:
  Gate() = default;
  // Copies never open the gate as they go. Handlers capture it by value, and destroying a
  // temporary copy while the handler is being stored would otherwise open it before a request
  // arrives.
  Gate(const Gate& other) : state_(other.state_), opensOnExit_(false) {}
  Gate& operator=(const Gate&) = delete;
  ~Gate() {
    if (opensOnExit_) open();
  }

  // Counts the arrival before waiting, so a test can see that the request is being held. The wait
  // has a time limit, so a gate left shut delays the reply and does not hang the run. Once open
  // the gate stays open, and later requests pass straight through.
  Reply pass(Reply reply) const {
    ++state_->arrived;
    std::unique_lock lock(state_->mutex);
    state_->opened.wait_for(lock, std::chrono::duration<double>(test::hangBound()), [&] { return state_->open; });
    return reply;
  }
  void open() const {
    {
      // The flag changes under the mutex so that a waiter which has just found it false cannot
      // miss the notification before it sleeps.
      std::lock_guard lock(state_->mutex);
      state_->open = true;
    }
    state_->opened.notify_all();
  }
  int arrived() const { return state_->arrived.load(); }

 private:
  struct State {
    // Atomic because arrived() reads it without taking the mutex.
    std::atomic<int> arrived{0};
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  bool opensOnExit_ = true;
};

// A successful upload reply whose address is built from the id, so a test can predict the url an
// answer ends up with.
Reply stored(const std::string& id) { return Reply::result(1, "", {{"audioPath", "http://files.example/" + id + ".mp3"}}); }

// Accepts an ID3 tag or an MPEG frame header, which starts with eleven set bits: 0xFF, then the
// top three bits of the next byte. For FF FB, FB & E0 = E0 passes. The casts matter where char is
// signed, since 0xFF would then compare as -1.
bool looksLikeMp3(const std::string& bytes) {
  if (bytes.size() < 4) return false;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  return bytes.compare(0, 3, "ID3") == 0 || (b0 == 0xFF && (b1 & 0xE0) == 0xE0);
}

}  // namespace

// Adds a ready success handler to the shared fixture, for tests in which the upload reply itself
// is not the point.
class SpokenUploadQueue : public SpokenDataTest {
 protected:
  void answerById() {
    service.handle("/001/14/2", [](const fake::Request& request) { return stored(request.params.value("id", "")); });
  }
};

TEST_F(SpokenUploadQueue, AnswersGoUpOneAtATimeInTheOrderAdded) {
  std::atomic<int> inFlight{0}, most{0};
  service.handle("/001/14/2", [&](const fake::Request& request) {
    most = std::max(most.load(), ++inFlight);
    // Keeps each request open long enough that a second one, sent too early, would raise inFlight
    // to 2 and show up in most.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    --inFlight;
    return stored(request.params.value("id", ""));
  });
  auto events = listen();
  auto a = answer("a", "1", "2.3456");
  auto b = answer("b", "1", "");
  auto c = answer("c", "2", "abc");
  queue()->addUploadVoice(a);
  queue()->addUploadVoice(b);
  queue()->addUploadVoice(c);
  EXPECT_EQ(queue()->voiceCount(), 3) << "adding while one is under way only appends";
  env.runUntilIdle();

  EXPECT_EQ(events->lines, (std::vector<std::string>{"done a", "done b", "done c"}));
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"a", "b", "c"})) << "each once, in order";
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(queue()->voiceCount(), 0);
  EXPECT_FALSE(queue()->isUploading());

  auto sent = service.requestsTo("/001/14/2");
  ASSERT_EQ(sent.size(), 3u);
  // Seconds go out as rounded milliseconds: 2.3456 * 1000 = 2345.6 becomes "2346", where cutting
  // would give "2345". Comparing the whole object also proves that no other parameter is sent.
  EXPECT_EQ(sent[0].params, (Json{{"studentUserId", "30001"}, {"appType", "2"}, {"type", "1"}, {"id", "a"},
                                  {"audioLength", "2346"}}));
  EXPECT_EQ(sent[1].params["audioLength"], "0") << "no length";
  EXPECT_EQ(sent[2].params["audioLength"], "0") << "a length that is no number";
  const fake::UploadedFile* file = sent[0].file("file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fileName, "homeworkVoice.mp3");
  EXPECT_TRUE(looksLikeMp3(file->bytes));

  // The uploaded MP3 now stands for its address: a player of that URL finds the local file.
  EXPECT_EQ(a->url, "http://files.example/a.mp3");
  auto local = ZQVDownLoadVoiceDB::getOneItem1(a->url);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->voicAmrPath, a->voicAmrPath);
  // The table keeps the original text in seconds, not the rounded milliseconds sent to the
  // service.
  EXPECT_EQ(local->voiceTime, "2.3456");
}

TEST_F(SpokenUploadQueue, AFailedAnswerStaysFirstUntilRestartedAndIsNotConvertedAgain) {
  int refusals = 1;
  service.handle("/001/14/2", [&](const fake::Request& request) {
    const std::string id = request.params.value("id", "");
    // The id is tested first, so only b uses up the refusal: its first upload sees 1 > 0 and
    // fails, its second sees 0 > 0 and is stored.
    if (id == "b" && refusals-- > 0) return Reply::result(0, "上传失败");
    return stored(id);
  });
  auto events = listen();
  auto b = answer("b");
  for (const auto& voice : {answer("a"), b, answer("c")}) queue()->addUploadVoice(voice);
  env.runUntilIdle();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"done a", "failed b"}));
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"a", "b"})) << "the third waits";
  ASSERT_EQ(queue()->voiceCount(), 2);
  EXPECT_EQ(queue()->voices().front(), b);
  EXPECT_FALSE(queue()->isUploading());
  const std::string firstMp3 = b->voicAmrPath;

  // A failure stops the queue without a retry of its own; this call sets it going again from b,
  // which is still in front.
  queue()->uploadSpokenVoice();
  env.runUntilIdle();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"done a", "failed b", "done b", "done c"}));
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"a", "b", "b", "c"}));
  EXPECT_EQ(b->voicAmrPath, firstMp3) << "the MP3 made the first time is sent again";
}

TEST_F(SpokenUploadQueue, BadUploadRepliesReportAFailureAndKeepTheAnswer) {
  struct Case {
    const char* what;
    Reply reply;
  } cases[] = {
      {"HTTP 500", Reply::withStatus(500)},
      {"not JSON", Reply::text("<html>busy</html>")},
      {"result 0", Reply::result(0, "")},
      {"connection dropped", Reply::dropped()},
  };
  for (const auto& c : cases) {
    // A failed answer stays in the queue, so without a fresh one each round would begin with the
    // answer left by the round before.
    resetQueue();
    service.reply("/001/14/2", c.reply);
    auto events = listen();
    auto voice = answer("x");
    queue()->addUploadVoice(voice);
    env.runUntilIdle();
    EXPECT_EQ(events->lines, (std::vector<std::string>{"failed x"})) << c.what;
    ASSERT_EQ(queue()->voiceCount(), 1) << c.what;
    EXPECT_EQ(queue()->voices().front(), voice) << c.what;
    EXPECT_FALSE(queue()->isUploading()) << c.what;
    EXPECT_TRUE(voice->url.empty()) << c.what;
  }
}

TEST_F(SpokenUploadQueue, AReplyWithoutAnAddressStoresNoTableRow) {
  // Result 1 alone makes the upload a success; the missing address only means there is nothing to
  // store.
  service.reply("/001/14/2", Reply::result(1, "", Json::object()));
  auto events = listen();
  auto voice = answer("x");
  queue()->addUploadVoice(voice);
  env.runUntilIdle();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"done x"})) << "still reported done";
  EXPECT_EQ(queue()->voiceCount(), 0);
  EXPECT_TRUE(voice->url.empty());
  EXPECT_FALSE(ZQVDownLoadVoiceDB::getOneItem1("")) << "no row under the MD5 of an empty address";
  // The whole table is checked as well, which would catch a row stored under some other key.
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getArray().empty());
}

// An answer recorded without a single sample (stopped as it started) goes up like any other: its
// MP3 is the encoder's flush alone.
TEST_F(SpokenUploadQueue, ARecordingWithoutSamplesGoesUpAsTheEncodersFlush) {
  answerById();
  auto events = listen();
  auto voice = answer("silent", "1", "0.000000", 0.0);
  queue()->addUploadVoice(voice);
  env.runUntilIdle();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"done silent"}));
  auto sent = service.requestsTo("/001/14/2");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params["id"], "silent");
  // The text "0.000000" is sent as plain "0", the same value a missing length gives.
  EXPECT_EQ(sent[0].params["audioLength"], "0");
  const fake::UploadedFile* file = sent[0].file("file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fileName, "homeworkVoice.mp3");
  EXPECT_TRUE(looksLikeMp3(file->bytes));
  EXPECT_EQ(voice->url, "http://files.example/silent.mp3");
  EXPECT_FALSE(queue()->isUploading());
  EXPECT_EQ(queue()->voiceCount(), 0);
}

TEST_F(SpokenUploadQueue, RemovingAnswersKeepsTheRestInOrder) {
  Gate gate;
  service.handle("/001/14/2", [gate](const fake::Request& request) { return gate.pass(stored(request.params.value("id", ""))); });
  auto events = listen();
  for (const auto& [id, type] : std::vector<std::pair<std::string, std::string>>{{"w", "1"}, {"s1", "2"}, {"s2", "2"}, {"d", "3"}})
    queue()->addUploadVoice(answer(id, type));
  // From here on w is held at the service, so the removals below act on a queue with an upload
  // under way.
  ASSERT_TRUE(pumpUntil([&] { return gate.arrived() == 1; }));
  queue()->removeVoiceType("2");
  std::vector<std::string> left;
  for (const auto& voice : queue()->voices()) left.push_back(voice->eid);
  EXPECT_EQ(left, (std::vector<std::string>{"w", "d"}));

  // The answer under way is taken out too; its success removes nothing else and the next goes.
  queue()->removeVoiceType("1");
  gate.open();
  env.runUntilIdle();
  // With w taken out, d is in front when w's reply arrives. A queue that dropped its first answer
  // on success would lose d unsent.
  EXPECT_EQ(events->lines, (std::vector<std::string>{"done w", "done d"}));
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"w", "d"}));
  EXPECT_EQ(queue()->voiceCount(), 0);
}

TEST_F(SpokenUploadQueue, ClosingScoreQueriesLetsARunningUploadFinishWithoutASecondCopy) {
  Gate gate;
  service.handle("/001/14/2", [gate](const fake::Request& request) { return gate.pass(stored(request.params.value("id", ""))); });
  auto events = listen();
  queue()->addUploadVoice(answer("a"));
  ASSERT_TRUE(pumpUntil([&] { return gate.arrived() == 1; }));
  queue()->closeScoreQue();
  EXPECT_TRUE(queue()->isUploading()) << "the upload still runs";
  // Either of these calls would start an upload if the queue took itself for idle, and with a
  // still in front it would be sent a second time.
  queue()->addUploadVoice(answer("b"));
  queue()->uploadSpokenVoice();
  gate.open();
  env.runUntilIdle();
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"a", "b"})) << "nothing sent twice";
  EXPECT_EQ(events->lines, (std::vector<std::string>{"done a", "done b"}));
}

TEST_F(SpokenUploadQueue, ClosingAllCancelsOnlyTheQueuesOwnRequests) {
  Gate gate;
  service.handle("/001/14/2", [gate](const fake::Request& request) { return gate.pass(stored(request.params.value("id", ""))); });
  service.handle("/001/14/3", [gate](const fake::Request&) { return gate.pass(Reply::result(1, "", {{"scoreList", Json::array()}})); });
  service.handle("/001/14/1", [gate](const fake::Request&) { return gate.pass(Reply::result(1, "", {{"homeworkId", "102"}})); });
  auto events = listen();
  int otherScreen = 0, scores = 0;
  // This request is made outside the queue but held at the same gate, so closing the queue meets
  // it while it is running. Both its closures count, so either kind of answer would be noticed.
  auto detail = ZQVSpokenHomeworkDetailRequest::spokenHomeworkDetailsNetWork();
  detail->spokenHomeworkDetailsAction([&](const Json&) { ++otherScreen; }, [&](const Json&, const sys::Error&) { ++otherScreen; },
                                      [](const Json&) {}, {{"homeworkId", "102"}});
  auto voice = answer("a");
  queue()->addUploadVoice(voice);
  queue()->spokenHomeworkScoreAction([&](const Json&) { ++scores; }, [&](const sys::Error&) { ++scores; }, {{"ids", {"a"}}});
  // Waits for the upload, the score query and the detail request, so that closing acts on requests
  // the service already has.
  ASSERT_TRUE(pumpUntil([&] { return gate.arrived() == 3; }));
  EXPECT_EQ(queue()->opScores().size(), 1u);

  queue()->closeAllQue();
  // Checked before the gate opens: the state clears within the call, not when the replies come
  // back.
  EXPECT_FALSE(queue()->isUploading());
  EXPECT_TRUE(queue()->opScores().empty());
  gate.open();
  env.runUntilIdle();
  EXPECT_EQ(otherScreen, 1) << "another screen's request is not the queue's to cancel";
  EXPECT_EQ(scores, 0) << "a cancelled query calls neither closure";
  EXPECT_TRUE(events->lines.empty()) << "a cancelled upload reports nothing";
  ASSERT_EQ(queue()->voiceCount(), 1);
  EXPECT_EQ(queue()->voices().front(), voice) << "the answer waits to be sent again";

  service.handle("/001/14/2", [](const fake::Request& request) { return stored(request.params.value("id", "")); });
  queue()->uploadSpokenVoice();
  env.runUntilIdle();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"done a"}));
}

TEST_F(SpokenUploadQueue, ClosingWhileConvertingSendsNothing) {
  answerById();
  auto events = listen();
  queue()->addUploadVoice(answer("a", "1", "9.000000", 3.0));
  queue()->closeAllQue();  // the encoder is still running on its queue
  // Lets the conversion finish after the close; its completion must not go on to send the file.
  env.runUntilIdle();
  EXPECT_TRUE(sentIds().empty());
  EXPECT_TRUE(events->lines.empty());
  EXPECT_EQ(queue()->voiceCount(), 1);
}

TEST_F(SpokenUploadQueue, SignOutEmptiesTheQueueAndReportsWhatWasUnderWay) {
  Gate gate;
  service.handle("/001/14/2", [gate](const fake::Request& request) { return gate.pass(stored(request.params.value("id", ""))); });
  service.handle("/001/14/3", [gate](const fake::Request&) { return gate.pass(Reply::result(1, "", Json::object())); });
  auto events = listen();
  queue()->addUploadVoice(answer("a"));
  queue()->addUploadVoice(answer("b"));
  std::vector<std::string> query;
  queue()->spokenHomeworkScoreAction([&](const Json&) { query.push_back("reply"); },
                                     [&](const sys::Error& e) { query.push_back("error " + e.userInfo.at("ZQVResult")); },
                                     {{"ids", {"a"}}});
  ASSERT_TRUE(pumpUntil([&] { return gate.arrived() == 2; }));

  // Signing out differs from closeAllQue, which keeps the answers and reports nothing. Here the
  // queue is emptied, and both the running upload and the running query end with an error. The
  // checks follow without running the environment, so all this has to happen within the post.
  sys::NotificationCenter::defaultCenter().post("HOMESCHOOL_LOGINLOGOUT");
  // Only a was being sent; b is dropped from the queue without an event.
  EXPECT_EQ(events->lines, (std::vector<std::string>{"failed a"}));
  EXPECT_EQ(query, (std::vector<std::string>{"error 2"}));
  EXPECT_EQ(queue()->voiceCount(), 0);
  EXPECT_FALSE(queue()->isUploading());
  // Lets the held replies through late, to show that they neither report again nor start another
  // upload.
  gate.open();
  env.runUntilIdle();
  EXPECT_EQ(events->lines, (std::vector<std::string>{"failed a"})) << "nothing more arrives";
  EXPECT_EQ(query.size(), 1u);
  EXPECT_EQ(sentIds(), (std::vector<std::string>{"a"})) << "the next user's session carries nothing";
}

TEST_F(SpokenUploadQueue, ScoreQueriesAnswerAndLeaveTheList) {
  service.reply("/001/14/3", Reply::result(1, "", {{"scoreList", Json::array({{{"id", "a"}, {"score", "4"}}})}}));
  std::vector<std::string> got;
  const Json params = {{"homeworkId", "102"}, {"studentUserId", "30001"}, {"appType", "2"}, {"type", "1"}, {"ids", {"a", "b"}}};
  queue()->spokenHomeworkScoreAction([&](const Json& reply) { got.push_back(reply["data"].dump()); },
                                     [&](const sys::Error&) { got.push_back("error"); }, params);
  env.runUntilIdle();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find("\"score\":\"4\""), std::string::npos);
  // The caller's parameters go out unchanged, the id array included.
  EXPECT_EQ(service.requestsTo("/001/14/3")[0].params, params);
  EXPECT_TRUE(queue()->opScores().empty());

  // A reply with result 0 goes to the error closure, with the service's message under ZQVMsg.
  service.reply("/001/14/3", Reply::result(0, "未登录"));
  queue()->spokenHomeworkScoreAction([&](const Json&) { got.push_back("reply"); },
                                     [&](const sys::Error& e) { got.push_back("error " + e.userInfo.at("ZQVMsg")); }, params);
  env.runUntilIdle();
  EXPECT_EQ(got.back(), "error 未登录");
  EXPECT_TRUE(queue()->opScores().empty());

  queue()->closeScoreQue();  // nothing running: only the flag, which is already clear
  EXPECT_FALSE(queue()->isUploading());
}

TEST_F(SpokenUploadQueue, AGoneDelegateHearsNothing) {
  answerById();
  auto events = listen();
  queue()->addUploadVoice(answer("a"));
  // Lets go of the listener while the upload is pending. The queue does not keep it alive, as the
  // empty delegate() below shows, and the upload has to finish without it.
  events.reset();
  env.runUntilIdle();
  EXPECT_EQ(queue()->voiceCount(), 0);
  EXPECT_FALSE(queue()->delegate());
}
