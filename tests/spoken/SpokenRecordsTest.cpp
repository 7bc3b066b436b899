/*
 * Checks how spoken homework records are read from JSON and what the parsed object then answers
 * about completion, scores, audio addresses and lengths. A test builds its JSON, often with the
 * word and dialog helpers, parses it through initWithDictionary and questions the result. Nulls,
 * wrong types and oversized numbers appear among the input, because the parser has to give a
 * usable record for them too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "support/core/Environment.h"
#include "sys/Json.h"

using sys::Json;

namespace {

// Leaves the timeLength key out when no length is given, so the parser meets an absent key and not
// an empty text.
Json word(const std::string& audioPath, const std::string& timeLength = "") {
  Json w = {{"text", "apple"}, {"audioPath", audioPath}};
  if (!timeLength.empty()) w["timeLength"] = timeLength;
  return w;
}

Json dialog(std::vector<std::string> lineAudio) {
  Json lines = Json::array();
  for (const auto& audio : lineAudio) lines.push_back({{"role", "A"}, {"audioPath", audio}});
  return {{"sentenceList", lines}};
}

std::shared_ptr<ZQVSpokenHomeWorkModel> homework(const Json& data) { return ZQVSpokenHomeWorkModel::initWithDictionary(data); }

}  // namespace

TEST(SpokenRecords, AnEmptyHomeworkIsDoneAndScoresNothing) {
  for (const Json& data : {Json::object(), Json(nullptr), Json("text"), Json::array()}) {
    auto h = homework(data);
    EXPECT_EQ(h->homeworkId, "") << data;
    EXPECT_EQ(h->overall, "-1") << data;
    // The lists are null here, not merely empty, and the completion checks have to accept that.
    EXPECT_FALSE(h->wordList || h->sentenceList || h->dialogList || h->extraSentenceList) << data;
    EXPECT_TRUE(h->wordHomeWorkDone() && h->sentenceHomeWorkDone() && h->extraSentenceHomeWorkDone()) << data;
    EXPECT_TRUE(h->allHomeWorkDone()) << data;
    EXPECT_EQ(h->dialogHomeWorkDone(0), -1) << data;
    EXPECT_EQ(h->totalAverageScore(), 0) << data;
    EXPECT_EQ(h->childTimeLength(), 0) << data;
    EXPECT_TRUE(h->audioUrls().empty() && h->childAudioUrls().empty()) << data;
  }
}

TEST(SpokenRecords, TotalAverageScore) {
  // With three words at 81 and two sentences at 90, a mean over items would be 84.6; the expected
  // 86 is (81 + 90) / 2, so each part counts once whatever its size.
  const Json threeWords = Json::array({word("a"), word("b"), word("c")});
  const Json twoSentences = Json::array({word("a"), word("b")});
  // Without an overall, the averages are summed and divided by the number of parts that have
  // items. Unscored part: (80 - 1) / 2 = 39.5, rounded to 40. Empty dialogue list: (60 + 40) / 1 =
  // 100. With no list there is nothing to divide by.
  struct Case {
    const char* what;
    Json data;
    long long total;
  } cases[] = {
      {"a whole-homework score wins", {{"overall", "85"}, {"wordAvgScore", "10"}, {"wordList", threeWords}}, 85},
      {"a fraction of overall is cut", {{"overall", "85.9"}}, 85},
      {"an unscored part lowers the total",
       {{"wordAvgScore", "80"}, {"wordList", threeWords}, {"sentenceAvgScore", "-1"}, {"sentenceList", twoSentences}},
       40},
      {"halves round away from zero",
       {{"wordAvgScore", "81"}, {"wordList", threeWords}, {"sentenceAvgScore", "90"}, {"sentenceList", twoSentences}},
       86},
      {"an average without items counts in the sum only",
       {{"wordAvgScore", "60"}, {"wordList", threeWords}, {"dialogAvgScore", "40"}, {"dialogList", Json::array()}},
       100},
      {"averages with no list at all give 0", {{"wordAvgScore", "80"}, {"sentenceAvgScore", "70"}}, 0},
      {"a non-numeric overall reads 0", {{"overall", "abc"}}, 0},
      {"a null overall reads 0", {{"overall", nullptr}}, 0},
      {"an overall beyond 32 bits reads 0", {{"overall", "99999999999"}}, 0},
      {"a numeric overall", {{"overall", 72}}, 72},
  };
  for (const auto& c : cases) EXPECT_EQ(homework(c.data)->totalAverageScore(), c.total) << c.what;
}

TEST(SpokenRecords, CompletionTestsLookOnlyAtTheChildsRecordings) {
  auto h = homework({{"wordList", Json::array({word("w1"), word("w2")})},
                     {"sentenceList", Json::array({word("s1"), {{"audioPath", ""}, {"score", "4"}}})},
                     {"extraSentenceList", Json::array({word("e1")})},
                     {"dialogList", Json::array({dialog({"d1", "d2"}), dialog({"d3", ""}), dialog({"d5"})})}});
  EXPECT_TRUE(h->wordHomeWorkDone());
  EXPECT_FALSE(h->sentenceHomeWorkDone()) << "a grade without a recording is not read";
  EXPECT_TRUE(h->extraSentenceHomeWorkDone());
  // The search runs forward from the start index to the first dialogue with an unread line. From 0
  // it passes dialogue 0 and stops at 1; from 2 it finds only a finished one and does not wrap
  // around. Indexes outside the list give -1 as well.
  struct Start {
    int start;
    int found;
  } starts[] = {{0, 1}, {1, 1}, {2, -1}, {3, -1}, {-1, -1}};
  for (const auto& s : starts) EXPECT_EQ(h->dialogHomeWorkDone(s.start), s.found) << "from " << s.start;
  EXPECT_FALSE(h->allHomeWorkDone());

  (*h->sentenceList)[1]->audioPath = "s2";
  // The sentence is filled in by now, so only the dialogue can hold this back; the answer follows
  // the records' current fields and is not fixed at parsing.
  EXPECT_FALSE(h->allHomeWorkDone()) << "dialogue 1 still has a line to read";
  (*(*h->dialogList)[1]->sentenceList)[1]->audioPath = "d4";
  EXPECT_TRUE(h->allHomeWorkDone());

  auto nullPath = homework({{"wordList", Json::array({{{"audioPath", nullptr}}})}});
  EXPECT_TRUE(nullPath->wordHomeWorkDone()) << "a null path reads as the text \"<null>\"";
  auto noLines = homework({{"dialogList", Json::array({Json::object()})}});
  EXPECT_EQ(noLines->dialogHomeWorkDone(0), -1) << "a dialogue without lines counts as read";
}

TEST(SpokenRecords, ListsThatAreNotArraysAreEmptyAndOddElementsAreSkipped) {
  auto h = homework({{"dialogList", {{"a", 1}}},
                     {"wordList", Json::array({word("w1"), "text", 7, nullptr, word("")})},
                     {"sentenceList", "none"}});
  ASSERT_TRUE(h->dialogList);
  EXPECT_TRUE(h->dialogList->empty()) << "present but empty";
  EXPECT_EQ(h->dialogHomeWorkDone(0), -1);
  ASSERT_TRUE(h->wordList);
  // Five elements go in and the two objects stay. The text, the number and the null are dropped,
  // which moves the last word, with its empty path, to index 1.
  ASSERT_EQ(h->wordList->size(), 2u);
  EXPECT_EQ((*h->wordList)[1]->audioPath, "");
  ASSERT_TRUE(h->sentenceList);
  EXPECT_TRUE(h->sentenceList->empty());
}

TEST(SpokenRecords, ItemFieldsAndTheirKeys) {
  auto w = ZQVSpokenReadWordModel::initWithDictionary(
      {{"sysAudio", "plain.mp3"}, {"sysAudioApp", "app.mp3"}, {"timeLength", 2345}, {"score", 4}, {"userId", nullptr}});
  EXPECT_EQ(w->sysAudio, "app.mp3") << "\"sysAudioApp\" first, whatever the key order";
  // Milliseconds become seconds written with six decimals: 2345 / 1000 = 2.345000.
  EXPECT_EQ(w->timeLength, "2.345000");
  EXPECT_EQ(w->score, "4");
  EXPECT_EQ(w->userId, "<null>");
  auto plain = ZQVSpokenReadWordModel::initWithDictionary({{"sysAudio", "plain.mp3"}});
  EXPECT_EQ(plain->sysAudio, "plain.mp3");
  EXPECT_FALSE(plain->userId) << "a word's user id stays absent";

  // A null value in this table means the key is left out; a word then reads "0" and a sentence an
  // empty text. In "1500ms" the leading digits count, while text without digits and numbers beyond
  // 32 bits read 0.
  struct Length {
    Json value;
    const char* word;
    const char* sentence;
  } lengths[] = {
      {"2345", "2.345000", "2.345000"},     {nullptr, "0", ""},  // without the key
      {"abc", "0.000000", "0.000000"},      {"99999999999", "0.000000", "0.000000"},
      {"1500ms", "1.500000", "1.500000"},   {-500, "-0.500000", "-0.500000"},
  };
  for (const auto& l : lengths) {
    const Json data = l.value.is_null() ? Json::object() : Json{{"timeLength", l.value}};
    EXPECT_EQ(ZQVSpokenReadWordModel::initWithDictionary(data)->timeLength, l.word) << l.value;
    EXPECT_EQ(ZQVSpokenReadSentenceModel::initWithDictionary(data)->timeLength, l.sentence) << l.value;
  }

  auto d = ZQVSpokenReadDialogModel::initWithDictionary({{"overall", "1"}, {"overallForApp", "3"}, {"accuracy", 88}});
  EXPECT_EQ(d->overall, "3") << "a dialogue's overall comes only from \"overallForApp\"";
  EXPECT_EQ(d->accuracy, "88");
  EXPECT_EQ(ZQVSpokenReadDialogModel::initWithDictionary({{"overall", "1"}})->overall, "");
}

TEST(SpokenRecords, DialogueRolesAudioAndLengths) {
  // Each role is listed once, and in these cases the second speaker comes ahead of the first: A,
  // B, A, C gives B, A, C.
  struct Case {
    std::vector<std::string> roles;
    std::vector<std::string> users;
  } cases[] = {
      {{"A", "B", "A", "C"}, {"B", "A", "C"}},
      {{"A", "A"}, {"A"}},
      {{}, {}},
      {{"Tom", "Amy"}, {"Amy", "Tom"}},
  };
  for (const auto& c : cases) {
    Json lines = Json::array();
    for (const auto& role : c.roles) lines.push_back({{"role", role}});
    EXPECT_EQ(ZQVSpokenReadDialogModel::initWithDictionary({{"sentenceList", lines}})->dialogUsers(), c.users);
  }

  // The second word has 9 s but no recording, and the first dialogue line has 1.2 s without one.
  // The homework's sum leaves out the 9 s yet takes in the 1.2 s.
  auto h = homework(
      {{"wordList", Json::array({{{"sysAudio", "w1.mp3"}, {"audioPath", "c1"}, {"timeLength", 1500}},
                                 {{"sysAudio", ""}, {"timeLength", 9000}}})},
       {"sentenceList", Json::array({{{"sysAudio", "s1.mp3"}, {"audioPath", "c2"}, {"timeLength", 2250}}})},
       {"extraSentenceList", Json::array({{{"sysAudio", "x1.mp3"}, {"audioPath", "c3"}, {"timeLength", 1000}}})},
       {"dialogList", Json::array({{{"sentenceList", Json::array({{{"sysAudio", "d1.mp3"}, {"timeLength", 1200}},
                                                                  {{"sysAudio", "d2.mp3"}, {"audioPath", "c4"}}})}}})}});
  EXPECT_EQ(h->audioUrls(), (std::vector<std::string>{"w1.mp3", "", "s1.mp3", "d1.mp3", "d2.mp3"}))
      << "extended reading has no model download; empty addresses stay";
  // Items without a recording are left out here, unlike the empty model address kept above.
  EXPECT_EQ(h->childAudioUrls(), (std::vector<std::string>{"c1", "c2", "c3", "c4"}));
  EXPECT_DOUBLE_EQ((*h->dialogList)[0]->childTimeLength(), 1.2) << "a dialogue counts lengths, read or not";
  EXPECT_EQ(h->childTimeLength(), 5) << "1.5 + 2.25 + 1.0 + 1.2 = 5.95, the fraction dropped; unread words skipped";
}

TEST(SpokenRecords, TeacherCommentStartsAbsent) {
  ZQVSpokenTeacherCommentModel comment;
  // Absent is distinct from empty text: a field tests false until something sets it.
  EXPECT_FALSE(comment.teacherScoreText || comment.teacherAudioLength || comment.teacherAudio);
  auto h = homework({{"teacherScoreText", "读得很好"}, {"teacherAudioLength", 4200}, {"teacherAudio", "t.amr"}});
  EXPECT_EQ(h->teacherScoreText, "读得很好");
  // Unlike an item's timeLength, this is not divided by 1000.
  EXPECT_EQ(h->teacherAudioLength, "4200") << "kept in milliseconds";
  EXPECT_EQ(h->teacherAudio, "t.amr");
}
