#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "StudyFeedFixture.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicDatabaseOperation.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"

using sys::Json;
using DB = ZQVStudyDynamicDB;
using Op = ZQVOperationStudyDynamic;

class StudyFeedStore : public StudyFeedFixture {
 protected:
  // Stores an item the way the notices pull does.
  std::shared_ptr<ZQVStudyDynamicModel> arrive(const std::string& id, const std::string& content = "",
                                               const Json& details = Json{{"homeworkType", "1"}}) {
    Json message{{"noticeId", id}, {"content", content.empty() ? "c" + id : content},
                 {"learningDynaType", "1"}, {"learningDynaContent", details.dump()}, {"sendTime", "2026-03-01 09:00:00"}};
    auto item = ZQVStudyDynamicModel::studyDynamicWithDic(message);
    item->unreadCount = "1";
    item->loginUserId = user.value_or("");
    Op::addStudyDynamicModelToDB(item);
    return item;
  }
  static std::vector<std::string> idsOf(const std::vector<std::shared_ptr<ZQVStudyDynamicModel>>& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item->noticeId);
    return ids;
  }
  static std::vector<std::string> range(int from, int to) {
    std::vector<std::string> ids;
    for (int i = from; i <= to; ++i) ids.push_back(std::to_string(i));
    return ids;
  }
  // Writes a raw row, as a broken or older writer might have left it.
  void rawRow(const std::string& id, const std::string& json, const std::string& unread = "1") {
    DB::getNewItemNotieId();  // makes the table
    auto db = ZQVStudyDynamicDatabaseOperation::openDatabase();
    SQLite::Statement insert(*db, "INSERT INTO \"STUDY_DYNAMIC_" + *user +
                                      "\" (loginUserId,noticeId,unreadCount,jsonString) VALUES (?,?,?,?)");
    insert.bind(1, *user);
    insert.bind(2, id);
    insert.bind(3, unread);
    insert.bind(4, json);
    insert.exec();
  }
};

TEST_F(StudyFeedStore, PagesComeNewestTenOldestFirst) {
  struct Case {
    int stored;
    long long offset;
    std::vector<std::string> page;
  } const cases[] = {
      {3, 0, range(101, 103)}, {3, 10, {}}, {12, 0, range(103, 112)}, {12, 10, {"101", "102"}}, {25, 20, range(101, 105)},
  };
  for (const auto& c : cases) {
    user = "p" + std::to_string(c.stored) + "_" + std::to_string(c.offset);
    for (int i = 0; i < c.stored; ++i) arrive(std::to_string(101 + i));
    EXPECT_EQ(idsOf(Op::getStudyDynamicArrayStartItem(c.offset)), c.page) << c.stored << " at " << c.offset;
  }
}

TEST_F(StudyFeedStore, IdsOrderByTheirNumber) {
  for (const char* id : {"100", "9", "99", "10"}) arrive(id);
  EXPECT_EQ(idsOf(Op::getStudyDynamicArrayStartItem(0)), (std::vector<std::string>{"9", "10", "99", "100"}));
  EXPECT_EQ(DB::getNewItemNotieId(), "100") << "the pull asks only for ids above the newest";
  EXPECT_EQ(DB::newStudyDynamic()->noticeId, "100");
  EXPECT_EQ(idsOf(DB::getArray()), (std::vector<std::string>{"9", "10", "99", "100"}));
  EXPECT_EQ(idsOf(Op::getArrayStartItem(1, 2)), (std::vector<std::string>{"10", "99"}));
}

TEST_F(StudyFeedStore, ArrivingAgainReplacesTheRowAndKeepsItsReadMark) {
  arrive("101", "first");
  Op::updateStudyDynamicCount();
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 0);
  EXPECT_EQ(DB::getStudyDynamicUnreadCount(), 0);
  auto again = arrive("101", "second");
  EXPECT_EQ(DB::getArray().size(), 1u);
  EXPECT_EQ(DB::getItem("101")->content, "second");
  EXPECT_EQ(DB::getItem("101")->unreadCount, "0") << "read before, read still";
  EXPECT_EQ(again->unreadCount, "1") << "the caller's item is not changed";
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 0);
  arrive("102");
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 1);
  arrive("102", "again");  // an unread item stays unread
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 1);
  EXPECT_EQ(DB::countSession(), 1);
}

TEST_F(StudyFeedStore, StoredItemsAreRebuiltFromTheirDetails) {
  arrive("101", "text", Json{{"homeworkType", "2"}, {"score", 85}, {"userAudios", Json::array({Json{{"audioPath", "a.amr"}}})}});
  ZQVStudyDynamicDB::updateDataServerDomain("http://files/");
  auto item = DB::getItem("101");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->homeworkType, "2");
  EXPECT_EQ(item->scoreNum, "85");
  EXPECT_EQ(item->content, "text");
  EXPECT_EQ(item->learningDynaType, "1");
  EXPECT_EQ(item->unreadCount, "1");
  ASSERT_TRUE(item->audioPaths);
  EXPECT_EQ(item->audioPaths->front(), "http://files/a.amr") << "paths join the row's domain";
}

TEST_F(StudyFeedStore, AMissingDomainKeepsTheStoredOne) {
  arrive("101");
  DB::updateDataServerDomain("http://files/");
  Op::updateDataServerDomain("");
  EXPECT_EQ(DB::newStudyDynamic()->dataServerDomain, "http://files/");
}

TEST_F(StudyFeedStore, BrokenDetailsAreLeftOutButCounted) {
  arrive("101");
  rawRow("102", "{broken");
  rawRow("103", "[1,2]");
  EXPECT_EQ(idsOf(Op::getStudyDynamicArrayStartItem(0)), (std::vector<std::string>{"101"}));
  EXPECT_FALSE(DB::getItem("102"));
  EXPECT_EQ(DB::getStudyDynamicUnreadCount(), 3);
  EXPECT_EQ(DB::getNewItemNotieId(), "103");
  EXPECT_EQ(DB::newStudyDynamic()->noticeId, "103");
}

TEST_F(StudyFeedStore, EachParentHasTheirOwnTableAndCount) {
  arrive("101");
  arrive("102");
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 2);
  user = "20002";
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 0) << "another parent never sees the last one's count";
  EXPECT_EQ(DB::getNewItemNotieId(), "0");
  EXPECT_FALSE(DB::newStudyDynamic());
  arrive("201");
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 1);
  user = "20001";
  EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 2);
  EXPECT_EQ(idsOf(Op::getStudyDynamicArrayStartItem(0)), (std::vector<std::string>{"101", "102"}));
}

TEST_F(StudyFeedStore, NobodySignedInTouchesNothing) {
  arrive("101");
  for (const std::optional<std::string>& nobody : {std::optional<std::string>(), std::optional<std::string>("")}) {
    user = nobody;
    arrive("102");
    EXPECT_EQ(Op::getStudyDynamicUnreadCount(), 0);
    EXPECT_TRUE(Op::getStudyDynamicArrayStartItem(0).empty());
    EXPECT_FALSE(DB::getNewItemNotieId());
    EXPECT_FALSE(DB::updateStudyDynamicCount());
  }
  user = "20001";
  EXPECT_EQ(idsOf(DB::getArray()), (std::vector<std::string>{"101"}));
}

TEST_F(StudyFeedStore, SearchMatchesTheKeyLiterally) {
  arrive("101", "数学 100%");
  arrive("102", "数学 100 分");
  arrive("103", "it's");
  struct Case {
    std::string key;
    std::vector<std::string> ids;
  } const cases[] = {
      {"数学", {"101", "102"}}, {"100%", {"101"}}, {"%", {"101"}}, {"_", {}}, {"'", {"103"}}, {"') OR 1=1 --", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(idsOf(DB::searchKey(c.key)), c.ids) << c.key;
}

TEST_F(StudyFeedStore, AnOddUserIdStaysATableName) {
  user = "a\"b; DROP TABLE x";
  arrive("101");
  EXPECT_EQ(idsOf(DB::getArray()), (std::vector<std::string>{"101"}));
}
