/*
 * Checks how homework records and per-child homework counts are built from JSON, copied and turned
 * into display text. Each parsing test hands a small dictionary to initWithDictionary and reads
 * the resulting public fields, which hold text whatever kind of value the JSON had. Missing keys,
 * nulls, empty strings and values of the wrong kind are kept apart, because each ends differently.
 * The last test fills objects by hand and calls fillUp directly, to show that defaults go into
 * empty fields alone.
 */
#include <gtest/gtest.h>

#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Json.h"

using sys::Json;

namespace {

// One row of the table below: the dictionary to parse, the field to look at and the text it must
// hold afterwards.
struct FieldCase {
  const char* what;
  Json element;
  // A pointer to member, so that one loop can check a different string field in each row; it is
  // applied to the parsed record with .* and works for std::string fields alone.
  std::string ZQVChildUpHomeWorkModel::*field;
  std::string expected;
};

}  // namespace

TEST(HomeworkRecord, ReadsEveryKeyAsTextAndFillsTheRestWithDefaults) {
  // Defaults differ by field: an absent id or used time stays empty, times and the count become
  // "0", subject and type "1", the offline flag "-1". A key that is present is never defaulted,
  // even when its value is null, which reads as "<null>", or an empty string, which stays empty.
  // Numbers become their digits and true becomes "1".
  const FieldCase cases[] = {
      {"missing id", Json::object(), &ZQVChildUpHomeWorkModel::homeworkId, ""},
      {"missing release time", Json::object(), &ZQVChildUpHomeWorkModel::releaseTime, "0"},
      {"missing server time", Json::object(), &ZQVChildUpHomeWorkModel::sysTime, "0"},
      {"missing subject", Json::object(), &ZQVChildUpHomeWorkModel::subject, "1"},
      {"missing type", Json::object(), &ZQVChildUpHomeWorkModel::homeworkType, "1"},
      {"missing offline flag", Json::object(), &ZQVChildUpHomeWorkModel::offHomeworkFlag, "-1"},
      {"missing count", Json::object(), &ZQVChildUpHomeWorkModel::publishCount, "0"},
      {"missing used time", Json::object(), &ZQVChildUpHomeWorkModel::usedTime, ""},
      {"number type", {{"homeworkType", 99}}, &ZQVChildUpHomeWorkModel::homeworkType, "99"},
      {"number used time", {{"usedTime", 125000}}, &ZQVChildUpHomeWorkModel::usedTime, "125000"},
      {"null is present", {{"subject", nullptr}}, &ZQVChildUpHomeWorkModel::subject, "<null>"},
      {"empty text stays", {{"subject", ""}}, &ZQVChildUpHomeWorkModel::subject, ""},
      {"text", {{"homeworkName", "第三单元"}}, &ZQVChildUpHomeWorkModel::homeworkName, "第三单元"},
      {"boolean", {{"errorCnt", true}}, &ZQVChildUpHomeWorkModel::errorCnt, "1"},
  };
  for (const auto& c : cases) {
    auto record = ZQVChildUpHomeWorkModel::initWithDictionary(c.element);
    // The row's label is printed on failure, since the loop gives no other hint of which case
    // broke.
    EXPECT_EQ((*record).*c.field, c.expected) << c.what;
  }
}

TEST(HomeworkRecord, ListsAndAttachmentsOfWrongKindsAreAbsent) {
  auto bare = ZQVChildUpHomeWorkModel::initWithDictionary(Json::object());
  EXPECT_FALSE(bare->scoreRanks);
  EXPECT_FALSE(bare->teacherAttach);
  EXPECT_FALSE(bare->studentAttach);

  // The ranks are a string and the teacher's attachment an array, so both are dropped whole. The
  // student's attachment is an object and therefore exists, but its picture and audio entries are
  // not lists, so each of them is absent inside it.
  auto odd = ZQVChildUpHomeWorkModel::initWithDictionary(
      {{"scoreRanks", "90"}, {"teacherAttach", {1, 2}}, {"studentAttach", {{"image", "x"}, {"audio", 3}}}});
  EXPECT_FALSE(odd->scoreRanks);
  EXPECT_FALSE(odd->teacherAttach);
  ASSERT_TRUE(odd->studentAttach);
  EXPECT_FALSE(odd->studentAttach->image);
  EXPECT_FALSE(odd->studentAttach->audio);

  // Empty lists are treated in two ways here: ranks become absent, while pictures become a list
  // with no elements. Callers must therefore test the picture list for emptiness as well as for
  // presence.
  auto lists = ZQVChildUpHomeWorkModel::initWithDictionary(
      {{"scoreRanks", Json::array()},
       {"teacherAttach", {{"image", Json::array()}, {"audio", {{{"url", "http://h/a.amr"}, {"length", 59999}}, 7}}}}});
  EXPECT_FALSE(lists->scoreRanks) << "an empty rank list stays absent";
  ASSERT_TRUE(lists->teacherAttach->image);
  EXPECT_TRUE(lists->teacherAttach->image->empty()) << "an empty picture list is an empty list";
  ASSERT_EQ(lists->teacherAttach->audio->size(), 1u) << "elements that are not objects are skipped";
  // The length is in milliseconds and is cut to whole seconds, not rounded: 59999 / 1000 gives 59.
  EXPECT_EQ(lists->teacherAttach->audio->front()->voiceTime, "59");
  // The one audio element is enough to count as an attachment, although the picture list beside it
  // is empty.
  EXPECT_TRUE(lists->teacherAttach->hasAttachments());
}

TEST(HomeworkRecord, CopySharesPicturesAndRanks) {
  auto original = ZQVChildUpHomeWorkModel::createTestChidUpHomeWorkModel();
  ASSERT_TRUE(original->teacherAttach && original->teacherAttach->image);
  // The copy goes three levels down and then stops: new record, new attachment object, new lists,
  // but the same picture and rank objects inside those lists.
  auto copy = original->copyHomeWorkToNewModel();
  EXPECT_NE(copy.get(), original.get());
  EXPECT_NE(copy->teacherAttach.get(), original->teacherAttach.get());
  EXPECT_EQ(copy->homeworkContent, original->homeworkContent);
  EXPECT_EQ(copy->offHomeworkFlag, "2");
  // Writing through the copy changes the picture the original also points to, so an address set
  // after an upload shows up in both records.
  copy->teacherAttach->image->front()->url = "http://h/uploaded.png";
  EXPECT_EQ(original->teacherAttach->image->front()->url, "http://h/uploaded.png");
  // Removing elements is different from changing them: clearing the copy's list leaves the
  // original's single picture in place.
  copy->teacherAttach->image->clear();
  EXPECT_EQ(original->teacherAttach->image->size(), 1u) << "the lists themselves are new";
  EXPECT_EQ(copy->scoreRanks->front().get(), original->scoreRanks->front().get());
}

TEST(HomeworkRecord, TypeNamesAndUsedTime) {
  // The name is the type's text followed by the subject in brackets. Type 99 leaves the subject
  // out, type 7 has no text of its own and gives the bracket alone, and subject 9 has no name, so
  // 7 with 9 gives an empty string.
  struct Case {
    const char* type;
    const char* subject;
    const char* name;
  } cases[] = {{"99", "3", "线下作业"},        {"2", "3", "英语口语作业[英语]"}, {"7", "2", "[数学]"},
               {"7", "9", ""},                 {"3", "1", "作文作业[语文]"},     {"1", "4", "同步作业[科学]"},
               {"4", "1", "朗读作业[语文]"}};
  for (const auto& c : cases) {
    auto record = ZQVChildUpHomeWorkModel::initWithDictionary({{"homeworkType", c.type}, {"subject", c.subject}});
    EXPECT_EQ(ZQVChildUpHomeWorkModel::homeTypeToTypeName(*record), c.name) << c.type << "/" << c.subject;
  }
  // Milliseconds are cut to whole seconds, then split into minutes and seconds: 125000 is 125 s,
  // which is 2 min 5 s. Minutes are written even when they are 0, and text that is not a number
  // counts as 0.
  EXPECT_EQ(ZQVChildUpHomeWorkModel::usedTimeText("125000"), "2分5秒");
  EXPECT_EQ(ZQVChildUpHomeWorkModel::usedTimeText("59999"), "0分59秒");
  EXPECT_EQ(ZQVChildUpHomeWorkModel::usedTimeText("abc"), "0分0秒");
}

TEST(HomeworkCounts, MissingValuesAreZeroAndNullIsPresent) {
  auto empty = ZQVChildHomeWorkStatisticalModel::initWithDictionary(Json::object());
  // Joining the four values checks them in one go: a field left empty would make the text shorter
  // than four zeros.
  EXPECT_EQ(empty->finishedCount + empty->expiredCount + empty->waitingToFishCount + empty->studentUserId, "0000");
  auto some = ZQVChildHomeWorkStatisticalModel::initWithDictionary(
      {{"finishedCount", 12}, {"studentUserId", "30001"}, {"expiredCount", nullptr}, {"waitingToFishCount", "3"}});
  EXPECT_EQ(some->finishedCount, "12");
  EXPECT_EQ(some->expiredCount, "<null>");
  EXPECT_EQ(some->waitingToFishCount, "3");
  EXPECT_EQ(some->studentUserId, "30001");
  // Anything but an object yields no model at all, unlike an empty object, which yields one full
  // of zeros; callers have to check the pointer.
  EXPECT_FALSE(ZQVChildHomeWorkStatisticalModel::initWithDictionary(Json::array()));
}

// A record made and filled by hand (the study feed opening spoken homework makes one) keeps every
// value it was given; only the fields left empty take their defaults.
TEST(HomeworkRecord, FillUpKeepsValuesWrittenByHand) {
  ZQVChildUpHomeWorkModel record;
  record.homeworkId = "h1";
  record.subject = "3";
  record.homeworkType = "2";
  record.offHomeworkFlag = "2";
  record.releaseTime = "2026-12-01 08:00:00";
  // Goes over fields that are still empty and gives them the same defaults as keys missing from a
  // dictionary. Values already set, such as subject "3", must survive, or a spoken homework would
  // turn into another subject and type.
  record.fillUp();
  EXPECT_EQ(record.homeworkId, "h1");
  EXPECT_EQ(record.subject, "3");
  EXPECT_EQ(record.homeworkType, "2");
  EXPECT_EQ(record.offHomeworkFlag, "2");
  EXPECT_EQ(record.releaseTime, "2026-12-01 08:00:00");
  EXPECT_EQ(record.sysTime, "0") << "an empty field still takes its default";
  EXPECT_EQ(record.publishCount, "0");

  ZQVChildHomeWorkStatisticalModel counts;
  counts.finishedCount = "5";
  counts.studentUserId = "30001";
  // The counts follow the same rule: the expired count was never set and becomes "0", while the
  // two written values stay.
  counts.fillUp();
  EXPECT_EQ(counts.finishedCount, "5");
  EXPECT_EQ(counts.studentUserId, "30001");
  EXPECT_EQ(counts.expiredCount, "0");
}
