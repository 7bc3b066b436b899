/*
 * Checks how a feed item is filled from a JSON dictionary: each test passes a hand-built
 * dictionary through itemOf and compares fields of the resulting model. Scalars are expected as
 * text whatever their JSON type, recordings as paths joined to dataServerDomain with their lengths
 * divided by 1000, and nested lists as optionals that stay unset unless the JSON holds an array.
 * The tests share no state and need no window, service or clock.
 */
#include <gtest/gtest.h>

#include "StudyFeedTestParts.h"

#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"

using sys::Json;

using namespace studyfeed_test;

TEST(StudyFeedItem, ValuesBecomeTheirTextForm) {
  // 3000000000 lies above the signed 32-bit maximum of 2147483647, so narrowing it on the way
  // would show here. Null becomes an empty text, not the word null.
  struct Case {
    Json value;
    std::string text;
  } const cases[] = {
      {85, "85"},
      {85.5, "85.5"},
      {true, "1"},
      {3000000000LL, "3000000000"},
      {"A", "A"},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    // The score key fills both scoreNum and scoreText, so three keys are enough to check four
    // fields.
    auto item = itemOf(Json{{"score", c.value}, {"noticeId", c.value}, {"usedTime", c.value}});
    EXPECT_EQ(item->scoreNum, c.text) << c.value.dump();
    EXPECT_EQ(item->scoreText, c.text);
    EXPECT_EQ(item->noticeId, c.text);
    EXPECT_EQ(item->usedTime, c.text);
  }
}

TEST(StudyFeedItem, KeysFillTheirFields) {
  auto item = itemOf(Json{{"studentRealName", "小明"},  {"teacherRealName", "王"},     {"releaseTime", "2016-03-05"},
                          {"homeworkType", "1"},        {"learningDynaType", "3"},     {"commentTeacher", "好"},
                          {"questionImg", "q/1.png"},   {"dataServerDomain", "D/"},    {"teacherAudioPath", "t.amr"},
                          {"compositionName", "春天"}, {"unrevisedWrongQuesCnt", 2}});
  EXPECT_EQ(item->studentName, "小明");
  // One key, teacherRealName, fills both teacherName and teacherRealName.
  EXPECT_EQ(item->teacherName, "王");
  EXPECT_EQ(item->teacherRealName, "王");
  EXPECT_EQ(item->publishTime, "2016-03-05");
  EXPECT_EQ(item->teacherComment, "好");
  EXPECT_EQ(item->questionImg, "q/1.png") << "readers join the picture to the domain";
  EXPECT_EQ(item->teacherAudioPath, "t.amr") << "the teacher's path is not joined";
  EXPECT_EQ(item->compositionName, "春天");
  EXPECT_EQ(item->unrevisedWrongQuesCnt, "2");
}

TEST(StudyFeedItem, RecordingsJoinTheDomainAndAddUpTheirLength) {
  struct Case {
    const char* name;
    Json dictionary;
    // An unset optional means there was no usable list, while an empty vector means the list was
    // there without a path. The length follows suit: an empty text for the first, "0.000000" for
    // the second. In the first case 1500 + 500 = 2000 gives "2.000000", as a recording without a
    // path still counts towards the length.
    std::optional<std::vector<std::string>> paths;
    std::string timeLength;
  } const cases[] = {
      {"two audios",
       Json{{"dataServerDomain", "D/"},
            {"userAudios", Json::array({Json{{"audioPath", "a.amr"}, {"timeLength", 1500}}, Json{{"timeLength", 500}}})}},
       std::vector<std::string>{"D/a.amr"}, "2.000000"},
      {"no list", Json::object(), std::nullopt, ""},
      {"empty list", Json{{"userAudios", Json::array()}}, std::vector<std::string>{}, "0.000000"},
      {"not a list", Json{{"userAudios", Json{{"audioPath", "a"}}}}, std::nullopt, ""},
      {"no domain", Json{{"userAudios", Json::array({Json{{"audioPath", "a.amr"}}})}},
       std::vector<std::string>{"a.amr"}, "0.000000"},
  };
  for (const auto& c : cases) {
    auto item = itemOf(c.dictionary);
    EXPECT_EQ(item->audioPaths, c.paths) << c.name;
    EXPECT_EQ(item->timeLength, c.timeLength) << c.name;
  }
}

TEST(StudyFeedItem, SingleRecordingsAreJoinedAndTimedInSeconds) {
  // The join is plain concatenation, so the slash has to come from the domain. Lengths may be
  // numbers or numeric text: 2500 gives 2.500000 and "1000" gives 1.000000.
  auto item = itemOf(Json{{"dataServerDomain", "http://f/"}, {"audioPath", "r.amr"}, {"audioLength", 2500},
                          {"scoreAudioPath", "s.amr"}, {"scoreAudioLength", "1000"}});
  EXPECT_EQ(item->audioPath, "http://f/r.amr");
  EXPECT_EQ(item->audioLength, "2.500000");
  EXPECT_EQ(item->scoreAudioPath, "http://f/s.amr");
  EXPECT_EQ(item->scoreAudioLength, "1.000000");
}

TEST(StudyFeedItem, ModulesAreReadOnlyFromLists) {
  EXPECT_FALSE(itemOf(Json{{"moduleList", "x"}})->moduleList);
  EXPECT_FALSE(itemOf(Json{{"moduleList", Json::object()}})->moduleList);
  auto item = itemOf(Json{
      {"moduleList",
       Json::array({Json{{"moduleId", 1},
                         {"moduleName", "口算"},
                         {"contentList", Json::array({Json{{"content", "做了3题"},
                                                           {"color", Json::array({Json{{"keyWord", "3"},
                                                                                       {"colorCode", "#ff0000"}}})}}})}},
                    Json{{"moduleName", "阅读"}, {"contentList", "none"}}})}});
  ASSERT_TRUE(item->moduleList);
  ASSERT_EQ(item->moduleList->size(), 2u);
  const auto& first = (*item->moduleList)[0];
  EXPECT_EQ(first.moduleId, "1");
  ASSERT_TRUE(first.contentList);
  ASSERT_EQ(first.contentList->size(), 1u);
  EXPECT_EQ((*first.contentList)[0].content, "做了3题");
  ASSERT_TRUE((*first.contentList)[0].color);
  EXPECT_EQ((*(*first.contentList)[0].color)[0].colorCode, "#ff0000");
  // A contentList of the wrong type leaves only that member unset; its module stays in the list,
  // which is why the size is 2.
  EXPECT_FALSE((*item->moduleList)[1].contentList);
}

TEST(StudyFeedItem, AnEmptyDictionaryGivesEmptyTexts) {
  // An array, a bare text and null are taken like an object without keys, so a wrongly typed item
  // must not throw.
  for (const Json& dictionary : {Json::object(), Json::array(), Json("text"), Json()}) {
    auto item = itemOf(dictionary);
    EXPECT_EQ(item->noticeId, "");
    EXPECT_EQ(item->homeworkType, "");
    EXPECT_EQ(item->jsonString, "");
    EXPECT_FALSE(item->audioPaths);
    EXPECT_FALSE(item->moduleList);
    EXPECT_EQ(item->imageHeight, 0);
  }
}

TEST(StudyFeedItem, DetailsSentAsAnObjectAreKeptAsCompactText) {
  auto item = itemOf(Json{{"learningDynaContent", Json{{"score", 85}, {"homeworkType", "1"}}}});
  // The keys keep the order they were sent in; sorted by name, homeworkType would come before
  // score.
  EXPECT_EQ(item->jsonString, R"({"score":85,"homeworkType":"1"})");
}
