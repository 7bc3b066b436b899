/*
 * Checks how a score reply is parsed, summed up and handed on to the homework records. The items
 * under "scoreList" become a list model that works out an average grade, an error flag, three
 * sub-score means and one hint code. The last test then lets the list write its grades into word
 * and sentence records, matched by id. Results are compared as text, since the models keep scores
 * as strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spoken/ZQVSpokenVoiceScoreListModel.h"
#include "sys/Json.h"

using sys::Json;

namespace {

std::shared_ptr<ZQVSpokenVoiceScoreListModel> scores(const std::vector<Json>& items) {
  return ZQVSpokenVoiceScoreListModel::initWithDictionary({{"scoreList", items}});
}

Json scored(const std::string& id, const Json& score) { return {{"id", id}, {"score", score}}; }

}  // namespace

TEST(SpokenScores, AverageAndUnscoredItems) {
  // An item scored "-1" is counted in the mean, not skipped: (4 + 4 - 1) / 3 = 2.33 gives "2",
  // where skipping it would give "4". One such item also raises the error flag, whatever the mean.
  // Values that are no finite number count as 0, so "1e999" and "4" give 4 / 2 = 2.
  struct Case {
    std::vector<Json> scores;
    const char* avg;
    bool err;
  } cases[] = {
      {{"4", "4", "-1"}, "2", true},        // 7 / 3
      {{"4", "3", "3", "3"}, "3", false},   // 3.25
      {{"4", "3"}, "4", false},             // 3.5 rounds away from zero
      {{"-1", "-1", "-1"}, "-1", true},
      {{"-1", "0"}, "-1", true},            // -0.5 rounds away from zero too
      {{"-1", "1"}, "0", true},             // a mean of 0, never "-0"
      {{"abc", "4"}, "2", false},           // non-numeric reads 0
      {{"nan", "inf"}, "0", false},
      {{nullptr, "4"}, "2", false},         // "<null>"
      {{"1e999", "4"}, "2", false},         // no infinity
      {{4, 3.5}, "4", false},               // numbers from the server
  };
  for (const auto& c : cases) {
    std::vector<Json> items;
    for (const auto& s : c.scores) items.push_back(scored("x", s));
    auto list = scores(items);
    EXPECT_EQ(list->avgScore, c.avg) << Json(c.scores);
    EXPECT_EQ(list->isScoreErr(), c.err) << Json(c.scores);
  }
}

TEST(SpokenScores, RepliesWithoutItems) {
  for (const Json& data : {Json::object(), Json{{"scoreList", Json::array()}}, Json{{"scoreList", {{"a", 1}}}},
                           Json{{"scoreList", Json::array({1, "x"})}}, Json(nullptr)}) {
    auto list = ZQVSpokenVoiceScoreListModel::initWithDictionary(data);
    EXPECT_EQ(list->avgScore, "-1") << data;
    // The flag comes from the items, not from the average: here the average is "-1" and the flag
    // still stays down.
    EXPECT_FALSE(list->isScoreErr()) << data;
    EXPECT_EQ(list->accuracy(), "0") << data;
    EXPECT_EQ(list->fluency(), "0") << data;
    EXPECT_EQ(list->integrity(), "0") << data;
    EXPECT_EQ(list->tipId(), "") << data;
  }
  // An item without a score reads "0", while a list without items averages "-1", so the two
  // situations remain distinguishable.
  auto item = ZQVSpokenVoiceScoreModel::initWithDictionary(Json::object());
  EXPECT_EQ(item->score, "0");
  EXPECT_EQ(item->accuracy, "0");
  EXPECT_EQ(item->eid, "");
  EXPECT_FALSE(item->wordList);
}

TEST(SpokenScores, SubScoreMeansRoundHalvesUp) {
  // The mean of 80 and 85 is 82.5 and must give "83"; rounding halves to the even number would
  // give "82".
  struct Case {
    std::vector<Json> values;
    const char* mean;
  } cases[] = {
      {{"80", "85"}, "83"}, {{"80", "84"}, "82"}, {{"90"}, "90"}, {{"abc", "nan"}, "0"}, {{"79.6", "80"}, "80"},
  };
  for (const auto& c : cases) {
    std::vector<Json> items;
    // The three sub-scores get the same value, so one expected mean serves for all of them.
    for (const auto& v : c.values) items.push_back({{"accuracy", v}, {"fluency", v}, {"integrity", v}});
    auto list = scores(items);
    EXPECT_EQ(list->accuracy(), c.mean) << Json(c.values);
    EXPECT_EQ(list->fluency(), c.mean) << Json(c.values);
    EXPECT_EQ(list->integrity(), c.mean) << Json(c.values);
  }
}

TEST(SpokenScores, HintCodeIsTheFirstSharedOne) {
  // Position of first appearance does not decide: 10005 opens the first list and is repeated too,
  // yet 10004 is the answer. The two copies need not be adjacent, as 10006 shows. Repetition alone
  // is not enough either, since a repeated "7" gives no hint.
  struct Case {
    std::vector<std::string> tips;
    const char* hint;
  } cases[] = {
      {{"10005", "10004", "10004", "10005"}, "10004"},
      {{"10004", "10005", "10006"}, ""},
      {{"10006", "1", "10006"}, "10006"},
      {{"7", "7"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<Json> items;
    for (const auto& t : c.tips) items.push_back({{"tipId", t}});
    EXPECT_EQ(scores(items)->tipId(), c.hint);
  }
}

TEST(SpokenScores, GradesReachTheItemsWithTheirIds) {
  auto byContent1 = ZQVSpokenReadWordModel::initWithDictionary({{"contentListId", "c1"}});
  auto byContent2 = ZQVSpokenReadWordModel::initWithDictionary({{"contentListId", "c1"}});
  auto byHomework = ZQVSpokenReadWordModel::initWithDictionary({{"homeworkEnglishId", "h1"}, {"contentListId", "c9"}});
  auto byStrengthen = ZQVSpokenReadWordModel::initWithDictionary({{"strengthenId", "s1"}});
  auto idless = ZQVSpokenReadWordModel::initWithDictionary({{"text", "no id"}});
  auto sentence = ZQVSpokenReadSentenceModel::initWithDictionary(
      {{"homeworkEnglishId", "h2"}, {"wordList", Json::array({{{"text", "old"}}})}});
  // No item in the list below has the id c5, so this record must come out unscored.
  auto sentenceByStrengthen = ZQVSpokenReadSentenceModel::initWithDictionary({{"contentListId", "c5"}});
  auto dialog = ZQVSpokenReadDialogModel::initWithDictionary({{"overallForApp", "2"}});

  // The order of the items matters, because they are applied one after another. The record with h1
  // and c9 first gets 2 and then 4; c1 is set to 3 and ends at 1.
  auto list = scores({scored("c1", "3"), scored("h1", "2"), scored("c9", "4"), scored("s1", "1"),
                      {{"id", "h2"}, {"score", "4"}, {"wordList", Json::array({{{"text", "new"}, {"score", "1"}}})}},
                      scored("", "4"), scored("c1", "1")});
  // Grades are written into the records themselves, so the pointers held by the test show the
  // change.
  list->scoreToArrModel({byContent1, byContent2, byHomework, byStrengthen, idless, sentence, sentenceByStrengthen, dialog});
  EXPECT_EQ(byContent1->score, "1") << "a later item with the same id overwrites";
  EXPECT_EQ(byContent2->score, "1") << "every record with the id";
  EXPECT_EQ(byHomework->score, "4") << "matched by its homework id, then again by its content id";
  EXPECT_EQ(byStrengthen->score, "1");
  EXPECT_EQ(idless->score, "") << "an item without an id sets nothing";
  EXPECT_EQ(sentence->score, "4");
  ASSERT_TRUE(sentence->wordList);
  // The reply's words replace the old ones; appending would leave two.
  ASSERT_EQ(sentence->wordList->size(), 1u);
  EXPECT_EQ((*sentence->wordList)[0]->text, "new");
  EXPECT_EQ(sentenceByStrengthen->score, "");
  EXPECT_EQ(dialog->overall, "2") << "dialogues are left alone";
}
