/*
 * Checks how a notice is read from the server's JSON, and what is kept when it is copied or turned
 * into the two chat models. The first test runs a table of dictionaries with odd, missing or
 * defaulted fields; the second follows one full dictionary into the model and on through its
 * copies. No service request is made.
 */
#include <gtest/gtest.h>

#include "NoticeFixture.h"
#include "notices/ZQVNotificationModel.h"
#include "sys/Json.h"

using sys::Json;

// The fixture is needed for its signed-in user: the model takes `loginUserId` from there, not from
// the dictionary.
class NoticeModel : public NoticeFixture {};

TEST_F(NoticeModel, FieldsFromServerDictionaries) {
  struct Case {
    const char* name;
    Json dictionary;
    // The expected texts stand in the cases in this order.
    std::string pushType, status, classId, className, objectIds, objectNames, objectCodes;
  };
  // A missing class name is filled in by kind: "1", "2" and "8" each have a default, "4" stays
  // empty. The text "(null)" counts as missing. Kind "2" also gets a fixed class id, even where
  // the server sent "5". Class ids join as text whether sent as number or string: 12 and "112"
  // give "12,112".
  const Case cases[] = {
      {"numbers become decimal text", Json{{"noticeId", 77}, {"noticeType", 4}, {"status", 2}}, "4", "2", "", "", "",
       "", ""},
      {"null reads as empty", Json{{"noticeId", "1"}, {"noticeType", "4"}, {"status", nullptr}}, "4", "", "", "", "",
       "", ""},
      {"classes not an array", Json{{"noticeId", "1"}, {"noticeType", "4"}, {"classes", "12"}}, "4", "", "", "", "",
       "", ""},
      {"empty classes", Json{{"noticeId", "1"}, {"noticeType", "1"}, {"classes", Json::array()}}, "1", "", "",
       "班级通知", "", "", ""},
      {"two classes joined in order",
       Json{{"noticeId", "1"},
            {"noticeType", "1"},
            {"className", "三(2)班"},
            {"classes", {{{"classId", 12}, {"className", "一班"}, {"classCode", "A1"}},
                         {{"classId", "112"}, {"className", "二班"}, {"classCode", "B2"}}}}},
       "1", "", "", "三(2)班", "12,112", "一班,二班", "A1,B2"},
      {"system notice without a class name", Json{{"noticeId", "1"}, {"noticeType", "2"}, {"className", "(null)"}},
       "2", "", "99999999999", "岚舟团队", "", "", ""},
      {"system notice keeps a real class name", Json{{"noticeId", "1"}, {"noticeType", "2"}, {"classId", "5"},
                                                     {"className", "校长室"}},
       "2", "", "99999999999", "校长室", "", "", ""},
      {"all-school default name", Json{{"noticeId", "1"}, {"noticeType", "8"}}, "8", "", "", "学校通知", "", "", ""},
      {"homework keeps an empty name", Json{{"noticeId", "1"}, {"noticeType", "4"}}, "4", "", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    auto n = ZQVNotificationModel::initDictionary(c.dictionary);
    EXPECT_EQ(n->pushType, c.pushType) << c.name;
    EXPECT_EQ(n->status, c.status) << c.name;
    EXPECT_EQ(n->classId, c.classId) << c.name;
    EXPECT_EQ(n->className, c.className) << c.name;
    EXPECT_EQ(n->objectIds, c.objectIds) << c.name;
    EXPECT_EQ(n->objectNames, c.objectNames) << c.name;
    EXPECT_EQ(n->objectCodes, c.objectCodes) << c.name;
    EXPECT_EQ(n->applyStatus, "0") << c.name;
    EXPECT_EQ(n->loginUserId, "20001") << c.name;
  }
}

TEST_F(NoticeModel, ServerKeysMapToFieldsAndCopiesKeepEverything) {
  auto n = ZQVNotificationModel::initDictionary(
      Json{{"noticeId", "9"}, {"sendUserId", "3"}, {"sendRealName", "王老师"}, {"sendAvatar", "http://a/p.png"},
           {"title", "t"}, {"content", "c"}, {"contentId", "30001"}, {"sendTime", "2026-03-01 10:00:00"},
           {"rUserId", "r"}, {"tag", "0"}, {"image", "http://a/i.png"}, {"imageThumb", "http://a/t.png"},
           {"receiveUserName", "小明"}, {"applyStatus", "2"}});
  EXPECT_EQ(n->notieId, "9");
  EXPECT_EQ(n->imageUrl, "http://a/i.png");
  // The dictionary has no modification time; the send time is used for it.
  EXPECT_EQ(n->modifTime, "2026-03-01 10:00:00");
  EXPECT_EQ(n->receiveUserName, "小明");
  EXPECT_EQ(n->applyStatus, "0") << "never read from the server";

  // Set after parsing, so the copy can have these two values from the object alone.
  n->applyStatus = "1";
  n->teacherIds = "7,8";
  auto copy = ZQVNotificationModel::initToObj(*n);
  // Compares pointers: the copy must be an object of its own.
  EXPECT_NE(copy, n);
  EXPECT_EQ(copy->applyStatus, "1");
  EXPECT_EQ(copy->teacherIds, "7,8");
  EXPECT_EQ(copy->contentId, "30001");

  auto chat = ZQVNotificationChatModel::initWithNotificationModel(*n);
  auto classChat = ZQVClassNotificationChatModel::initWithNotificationModel(*n);
  // Milliseconds, with the send time read as UTC+8 whatever the machine's zone: 1772330400 s times
  // 1000.
  EXPECT_EQ(chat->timestamp, 1772330400000LL) << "10:00 in China is 02:00 UTC";
  EXPECT_EQ(classChat->timestamp, chat->timestamp);
  EXPECT_EQ(chat->title, "t");
}
