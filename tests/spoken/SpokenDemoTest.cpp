/*
 * Runs the spoken homework's requests against the demo service: homework is loaded, answers go up
 * through the shared queue, their scores are queried, and the homework is loaded again to see what
 * the service kept. The helpers load and score start a request and run the environment until idle,
 * so the reply has arrived when they return. The order counts: an answer is uploaded before its
 * score is asked for, and it takes two queries to get the grade. The service keeps its state
 * within a test, so later loads show the effect of earlier steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "SpokenDataFixture.h"
#include "homework/ZQVLearningGardenManager.h"
#include "messaging/IMVoiceConverter.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenVoiceScoreListModel.h"
#include "tools/service/SpokenRoute.h"

using sys::Json;
using namespace spoken_test;

// The demo service with its spoken route; a graded id first answers "-1" once.
class SpokenDemo : public SpokenDemoServiceTest {
 protected:
  SpokenDemo() : SpokenDemoServiceTest(options()) {}
  // Static because it is called for the base class's argument, before this object's own part
  // exists.
  static fake::SpokenRoute::Options options() {
    fake::SpokenRoute::Options spoken;
    spoken.unscoredQueries = 1;
    return spoken;
  }

  // Gives null when the service refuses the homework. The callback writes to a local by reference,
  // which holds because the wait below ends before the function returns.
  std::shared_ptr<ZQVSpokenHomeWorkModel> load(const std::string& homeworkId) {
    std::shared_ptr<ZQVSpokenHomeWorkModel> found;
    ZQVLearningGardenManager::spokenHomeworkDetailsHomeworkId(homeworkId, "30001",
                                                             [&](const auto& homework, const auto&) { found = homework; });
    env.runUntilIdle();
    return found;
  }
  // A failed request leaves the result unset, as the error callback does nothing; callers
  // therefore check it before reading a score.
  std::optional<ZQVSpokenVoiceScoreListModel> score(const Json& ids) {
    std::optional<ZQVSpokenVoiceScoreListModel> got;
    queue()->spokenHomeworkScoreAction(
        [&](const Json& reply) { got = *ZQVSpokenVoiceScoreListModel::initWithDictionary(reply["data"]); },
        [](const sys::Error&) {},
        {{"homeworkId", "102"}, {"studentUserId", "30001"}, {"appType", "2"}, {"type", "1"}, {"ids", ids}});
    env.runUntilIdle();
    return got;
  }

};

TEST_F(SpokenDemo, TheThreeHomeworksOfTheDemo) {
  auto todo = load("102");
  ASSERT_TRUE(todo);
  // The lists can be unset, so they are checked before the sizes below dereference them.
  ASSERT_TRUE(todo->wordList && todo->sentenceList && todo->dialogList && todo->extraSentenceList);
  EXPECT_EQ(todo->wordList->size(), 3u);
  EXPECT_EQ(todo->sentenceList->size(), 2u);
  ASSERT_EQ(todo->dialogList->size(), 1u);
  EXPECT_EQ((*todo->dialogList)[0]->dialogUsers().size(), 2u) << "a two-role dialogue";
  EXPECT_EQ(todo->extraSentenceList->size(), 1u);
  EXPECT_FALSE(todo->wordHomeWorkDone());
  EXPECT_EQ(todo->audioUrls().size(), 9u);

  auto done = load("306");
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->allHomeWorkDone());
  EXPECT_EQ(done->totalAverageScore(), 4) << "(4 + 4 + 4 + 3) / 4 rounds to 4";
  EXPECT_FALSE(done->teacherScoreText.empty());
  EXPECT_EQ(done->childAudioUrls().size(), 10u);

  auto expired = load("402");
  ASSERT_TRUE(expired);
  EXPECT_FALSE(expired->allHomeWorkDone());

  // Every model reading, the child's readings and the teacher's voice are served, in their formats.
  std::vector<std::string> urls = todo->audioUrls();
  for (const auto& url : done->childAudioUrls()) urls.push_back(url);
  urls.push_back(done->teacherAudio);
  // Atomic because the callback sets it from another thread than the test's.
  std::atomic<bool> fetched{false};  // told on the download queue
  // One call takes the whole batch, 9 model readings, 10 of the child's and the teacher's voice,
  // so a single flag tells that it has finished.
  ZQVDownLoadVoice::downLoadVoiceAction([&](const auto&) { fetched = true; }, [](const auto&) {}, urls);
  env.runUntilIdle();
  EXPECT_TRUE(fetched);
  // Asks the download side itself, apart from the callback, whether each address has its file.
  EXPECT_TRUE(ZQVDownLoadVoice::isAllDownDone(urls));
  auto teacher = ZQVDownLoadVoiceDB::getOneItem1(done->teacherAudio);
  ASSERT_TRUE(teacher);
  EXPECT_TRUE(IMVoiceConverter::isAMRFile(teacher->voicAmrPath));
}

TEST_F(SpokenDemo, AnAnswerIsKeptGradedAndShownInTheHomework) {
  auto homework = load("102");
  ASSERT_TRUE(homework && homework->wordList);
  auto first = (*homework->wordList)[0];
  // The time is given as 1.2 s while the file holds the fixture's default of 0.5 s of tone, so the
  // two can be told apart in what is sent.
  auto voice = answer(first->homeworkEnglishId, "1", "1.200000");
  auto events = listen();
  queue()->addUploadVoice(voice);
  env.runUntilIdle();
  ASSERT_EQ(events->lines, (std::vector<std::string>{"done " + first->homeworkEnglishId}));
  ASSERT_EQ(route->answers().size(), 1u);
  // Seconds become milliseconds on the way: "1.200000" is sent as "1200". The value follows
  // voiceTime, not the length of the file.
  EXPECT_EQ(route->answers()[0].audioLength, "1200");
  EXPECT_EQ(voice->url, route->answers()[0].audioPath);

  // The answer is served where the reply said.
  std::atomic<bool> fetched{false};  // told on the download queue
  // Emptied first, so that no earlier entry in the table can stand in for the download.
  ZQVDownLoadVoiceDB::emptyTable();
  ZQVDownLoadVoice::downLoadVoiceAction([&](const auto&) { fetched = true; }, [](const auto&) {}, {voice->url});
  env.runUntilIdle();
  EXPECT_TRUE(fetched);

  auto firstQuery = score(Json::array({first->homeworkEnglishId}));
  ASSERT_TRUE(firstQuery);
  EXPECT_TRUE(firstQuery->isScoreErr()) << "not scored at the first query";
  auto secondQuery = score(Json::array({first->homeworkEnglishId}));
  ASSERT_TRUE(secondQuery);
  EXPECT_FALSE(secondQuery->isScoreErr());
  EXPECT_EQ(secondQuery->avgScore, "4");

  // A fresh load, so what follows comes from the service and not from the models changed above.
  // The time is back in seconds, and the second word, which was not answered, has an empty path.
  auto again = load("102");
  ASSERT_TRUE(again && again->wordList);
  EXPECT_EQ((*again->wordList)[0]->audioPath, voice->url) << "the service remembers the reading";
  EXPECT_EQ((*again->wordList)[0]->score, "4");
  EXPECT_EQ((*again->wordList)[0]->timeLength, "1.200000");
  EXPECT_EQ((*again->wordList)[1]->audioPath, "");

  // Left unset until the callback runs, which keeps a missing reply apart from a refusal.
  std::optional<bool> submitted;
  ZQVLearningGardenManager::spokenHomeworkSubmitHomeworkId("102", "30001",
                                                           [&](bool ok, const auto&) { submitted = ok; });
  env.runUntilIdle();
  EXPECT_EQ(submitted, true);
  EXPECT_EQ(route->submitted(), (std::vector<std::string>{"102"}));
}

// Each kind's average comes once all of its items are graded; a dialogue's from the lines read.
TEST_F(SpokenDemo, AKindsAverageComesOnceAllItsItemsAreGraded) {
  auto homework = load("102");
  ASSERT_TRUE(homework && homework->wordList && homework->dialogList);
  // Uploads one answer and queries it twice. The replies are dropped, because the test reads the
  // averages from the homework it loads afterwards.
  auto answerAndGrade = [&](const std::string& id, const std::string& type) {
    queue()->addUploadVoice(answer(id, type, "1.000000"));
    env.runUntilIdle();
    score(Json::array({id}));
    score(Json::array({id}));  // graded at the second query
  };
  answerAndGrade((*homework->wordList)[0]->homeworkEnglishId, "1");  // "4"
  answerAndGrade((*homework->wordList)[1]->homeworkEnglishId, "1");  // "3"
  auto partly = load("102");
  ASSERT_TRUE(partly);
  // Two of the three words are graded here; "-1" stands for an average that is not there yet.
  EXPECT_EQ(partly->wordAvgScore, "-1") << "a word is still unread";

  answerAndGrade((*homework->wordList)[2]->homeworkEnglishId, "1");  // "4"
  answerAndGrade("d1", "3");                                         // "2"
  // The third word completes its kind: 11 / 3 = 3.67 becomes "4". No sentence was answered, so
  // that average stays "-1", while the dialogue already has one from its single read line, "2".
  auto graded = load("102");
  ASSERT_TRUE(graded && graded->dialogList);
  EXPECT_EQ(graded->wordAvgScore, "4") << "(4 + 3 + 4) / 3 rounds to 4";
  EXPECT_EQ(graded->bestWordAvgScore, "4");
  EXPECT_EQ(graded->sentenceAvgScore, "-1");
  EXPECT_EQ((*graded->dialogList)[0]->overall, "2");
  EXPECT_EQ((*graded->dialogList)[0]->accuracy, "2");
  EXPECT_EQ(graded->dialogAvgScore, "2");
}

TEST_F(SpokenDemo, AnUnknownHomeworkIsRefused) {
  std::optional<sys::Error> error;
  bool answered = false;
  // The second id holds path steps. The demo homework is read from files by id, so such an id must
  // be refused like an unknown one and not lead to another file.
  for (const char* id : {"999", "../00/1"}) {
    ZQVLearningGardenManager::spokenHomeworkDetailsHomeworkId(id, "30001", [&](const auto& homework, const auto& e) {
      answered = true;
      EXPECT_FALSE(homework) << id;
      error = e;
    });
    env.runUntilIdle();
    EXPECT_TRUE(answered && error) << id;
  }
}
