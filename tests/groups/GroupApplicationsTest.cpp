/*
 * Follows applications to join a group from the message ext that announces them to the stored row
 * and the command sent in answer. A test builds an ext with step, turns it into a record, stores
 * it and lets the manager answer it; action 10 is an application, 11 an acceptance and 12 a
 * refusal. Outgoing commands land in a list through a hook, and service replies are scripted by
 * path. The manager settles its callbacks later, so the event loop has to run before a test reads
 * the result, the sent commands or the row.
 */
#include "GroupsFixture.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "server/ZQVCacheDB.h"
#include "groups/ZQVChatBaseDB.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

using sys::Json;

namespace {

// Names and reason are fixed, so the expected texts vary only with applicant and action. The
// action is Json because a case may pass it as text or as a number, "10" or 10.
Json step(const std::string& applicant, const std::string& groupId, Json action) {
  return {{"fromUserId", applicant}, {"fromUserName", "张丽"}, {"fromAvatar", "http://a/z.png"},
          {"groupId", groupId},      {"groupName", "王家亲友群"}, {"reason", "我是小红妈妈"},
          {"action", action}};
}

}  // namespace

// The signed-in user is 20001 in these tests, so a step from 20001 is the user's own application
// and one from 20012 is somebody else's.
class GroupApplications : public GroupsFixture {
 protected:
  GroupApplications() {
    GroupsHooks hooks;
    hooks.signedInRealName = [] { return std::string("王芳"); };
    hooks.signedInAvatar = [] { return std::string("http://a/w.png"); };
    // The command is recorded before failSends is looked at, so sent counts attempts, including
    // those that end in an error.
    hooks.sendCmdGroupApplyMessage = [this](const GroupApplyCommand& command) -> std::optional<sys::Error> {
      std::lock_guard lock(sentLock);
      sent.push_back(command);
      if (failSends) return sys::Error{"kit", 5, {}};
      return std::nullopt;
    };
    setGroupsHooks(hooks);
  }
  // The send hook captures this. Clearing the hooks in the destructor body removes it while sent
  // and sentLock still exist, since members are destroyed after the body.
  ~GroupApplications() override { setGroupsHooks({}); }

  std::mutex sentLock;
  std::vector<GroupApplyCommand> sent;
  bool failSends = false;
  std::shared_ptr<ZQVChatManager> manager = ZQVChatManager::sharedInstance();
};

// Two things choose a text: the action, and whether the signed-in user is the one acting. The own
// application (20001, 10) and the own answer to another (20012, 11) give sendItsMe "1"; another's
// application (20012, 10) and an answer to the own one (20001, 11) give "2".
TEST_F(GroupApplications, TextsFollowTheApplyType) {
  struct Case {
    std::string applicant;
    Json action;
    std::string sendItsMe, allMsg, listText;
  };
  // Only somebody else's application has two different texts: allMsg starts with the applicant's
  // name and the list text drops it. Action 13 is unknown but still yields a record, with empty
  // texts.
  const Case cases[] = {
      {"20001", "10", "1", "我已申请加入王家亲友群群", "我已申请加入王家亲友群群"},
      {"20012", "11", "1", "我已同意张丽加入王家亲友群群", "我已同意张丽加入王家亲友群群"},
      {"20012", "12", "1", "我已拒绝张丽加入王家亲友群群", "我已拒绝张丽加入王家亲友群群"},
      {"20012", 10, "2", "张丽申请加入王家亲友群群", "申请加入王家亲友群群"},
      {"20001", "11", "2", "管理员同意你加入王家亲友群群", "管理员同意你加入王家亲友群群"},
      {"20001", "12", "2", "管理员拒绝你加入王家亲友群群", "管理员拒绝你加入王家亲友群群"},
      {"20012", "13", "", "", ""},
  };
  for (const auto& c : cases) {
    auto record = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step(c.applicant, "3002", c.action));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->sendItsMe, c.sendItsMe) << c.action;
    EXPECT_EQ(record->allMsg, c.allMsg) << c.action;
    EXPECT_EQ(ZQVChatAddGroupsModel::groupRecordInfoWithRecord(*record), c.listText) << c.action;
    EXPECT_EQ(record->addStatus, "4");
  }
  // The cases above carry no addStatus and get "4". A value in the ext wins, and a number is
  // turned into text.
  Json withStatus = step("20012", "3002", "10");
  withStatus["addStatus"] = 7;
  EXPECT_EQ(ZQVChatAddGroupsModel::addGroupsWithMessageExt(withStatus)->addStatus, "7");
  // An ext that is empty or not an object gives a null pointer, so a caller has to check before
  // using the record.
  EXPECT_EQ(ZQVChatAddGroupsModel::addGroupsWithMessageExt(Json::object()), nullptr);
  EXPECT_EQ(ZQVChatAddGroupsModel::addGroupsWithMessageExt(Json::array({1})), nullptr);
  EXPECT_EQ(ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("5", "7", "10"))->recordID, "571");
}

TEST_F(GroupApplications, OneRowPerApplicantAndGroupWithItsReadState) {
  EXPECT_TRUE(ZQVChatAddGroupDB::loadAllRecord().empty());
  EXPECT_EQ(ZQVChatAddGroupDB::latestMessageTime(), 0);
  EXPECT_FALSE(ZQVChatAddGroupDB::insertOrUpdateRecords({}));

  // Applicant 12 of group 34 and applicant 123 of group 4 share the joined id but stay apart.
  auto first = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("12", "34", "10"));
  auto second = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("123", "4", "10"));
  // Applicant and group are joined without a separator, so 12 + 34 and 123 + 4 both begin 1234.
  // Unless the ids really collide, finding two rows below would prove nothing.
  ASSERT_EQ(first->recordID, second->recordID);
  ZQVChatAddGroupDB::insertOrUpdateRecords({first, second});
  EXPECT_EQ(ZQVChatAddGroupDB::loadAllRecord().size(), 2u);
  EXPECT_EQ(ZQVChatAddGroupDB::unreadMessagesCount(), 2);

  // My acceptance turns the row read; an answer to my own application arrives unread.
  ZQVChatManager::updateGroupRecordDBForRecord(*first, "", 11);
  // Still two rows: the answer overwrote the row of applicant 12 instead of adding one, and the
  // other row with the same joined id keeps action 10.
  EXPECT_EQ(ZQVChatAddGroupDB::loadAllRecord().size(), 2u);
  auto stored = ZQVChatAddGroupDB::loadRecordWithUserID("12", "34");
  EXPECT_EQ(stored->actionID, "11");
  EXPECT_EQ(stored->addStatus, "1");
  EXPECT_EQ(stored->allMsg, "我已同意张丽加入王家亲友群群");
  EXPECT_EQ(ZQVChatAddGroupDB::loadRecordWithUserID("123", "4")->actionID, "10");
  EXPECT_EQ(ZQVChatAddGroupDB::unreadMessagesCount(), 1);

  auto mine = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("20001", "3003", "10"));
  ZQVChatAddGroupDB::insertOrUpdateRecords({mine});
  // Bringing the count to 0 first means that the 1 seen after the answer can come only from the
  // row of group 3003.
  ZQVChatAddGroupDB::maskAsRead(true);
  EXPECT_EQ(ZQVChatAddGroupDB::unreadMessagesCount(), 0);
  ZQVChatAddGroupDB::insertOrUpdateRecords({ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("20001", "3003", "11"))});
  EXPECT_EQ(ZQVChatAddGroupDB::unreadMessagesCount(), 1);
  EXPECT_EQ(ZQVChatAddGroupDB::latestMessage()->groupID, "3003");
  EXPECT_GT(ZQVChatAddGroupDB::latestMessageTime(), 0);

  // The table holds rows at this point, so the ids must be matched as plain text: spliced into a
  // WHERE clause, the first would match existing rows and the quote in the second would break the
  // statement.
  for (const std::string hostile : {"1 OR 1=1", "a'b"}) {
    ZQVChatAddGroupsModel probe;
    probe.userID = hostile;
    probe.groupID = hostile;
    EXPECT_EQ(ZQVChatAddGroupDB::checkRecordExistWithApply(probe), false) << hostile;
    EXPECT_EQ(ZQVChatAddGroupDB::loadRecordWithRecordID(hostile), nullptr) << hostile;
  }
  EXPECT_TRUE(ZQVChatAddGroupDB::deleteAllRecords());
  EXPECT_TRUE(ZQVChatAddGroupDB::loadAllRecord().empty());
}

TEST_F(GroupApplications, OldUnreadRowsAreNotCounted) {
  ZQVChatAddGroupDB::insertOrUpdateRecords({ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("20012", "3002", "10"))});
  // Only the insert time changes, so a count of 0 comes from the row's age and not from its read
  // state.
  ASSERT_TRUE(ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(),
                                              "UPDATE tbl_addGroups SET insertTime = '2026-01-01 08:00:00'"));
  EXPECT_EQ(ZQVChatAddGroupDB::unreadMessagesCount(), 0);
}

TEST_F(GroupApplications, ApplyingSendsMyApplicationToTheManager) {
  // The outer optional tells whether the callback ran, the inner one whether it brought an error.
  // A single optional could not tell "not settled yet" from "settled without error".
  std::optional<std::optional<sys::Error>> result;
  manager->groupActionWithApplyWithManagerUserID("20009", "3003", "朝阳读书会", "我是王芳",
                                                 [&](const auto& error) { result = error; });
  EXPECT_FALSE(result);  // never settled on the caller's turn
  env.runUntilIdle();
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].chatter, "20009");
  EXPECT_EQ(sent[0].fromUserID, "20001");
  EXPECT_EQ(sent[0].fromUserName, "王芳");
  EXPECT_EQ(sent[0].action, 10);
  EXPECT_EQ(sent[0].reason, "我是王芳");
}

// An acceptance asks the service first; the command goes out and the row changes only after its
// reply. Being a member already counts as success, so the row becomes 11, but no command is sent.
TEST_F(GroupApplications, AcceptingIsConfirmedByTheServiceFirst) {
  auto record = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("20012", "3002", "10"));
  ZQVChatAddGroupDB::insertOrUpdateRecords({record});
  struct Case {
    const char* what;
    fake::Reply reply;
    std::string error;  // "<none>": settled without error
    size_t commands;
    std::string storedAction;
  };
  // A refusal by the service passes its own message on. With neither data nor a message, even
  // result "1" is a failure and gets the general network text, as a 500 does.
  const Case cases[] = {
      {"accepted", fake::Reply::json({{"result", "1"}, {"data", {{"groupId", "3002"}}}}), "<none>", 1, "11"},
      {"already a member", fake::Reply::result(0, "你已经在群组中。"), "<none>", 0, "11"},
      {"refused by the service", fake::Reply::result(0, "你不是管理员"), "你不是管理员", 0, "10"},
      {"no data nor message", fake::Reply::json({{"result", "1"}, {"msg", ""}}), "网络异常稍后重试", 0, "10"},
      {"transport failure", fake::Reply::withStatus(500), "网络异常稍后重试", 0, "10"},
  };
  for (const auto& c : cases) {
    // An earlier case may have left the row at 11, so it is put back to 10. The manager gets a
    // copy each time, which keeps the record unchanged for the next pass.
    ZQVChatAddGroupDB::insertOrUpdateRecords({record});
    sent.clear();
    service.reply("/001/03/11", c.reply);
    int settled = 0;
    std::optional<sys::Error> result;
    manager->recordWithGroupRecord(std::make_shared<ZQVChatAddGroupsModel>(*record), 11, [&](const auto& error) {
      ++settled;
      result = error;
    });
    // The mark is set before the loop runs. It is found through a different object than the one
    // passed in, so records are compared by content, not by address.
    EXPECT_TRUE(manager->isAnsweringRecord(*record)) << c.what;
    // A second tap while the first is in flight does nothing.
    manager->recordWithGroupRecord(std::make_shared<ZQVChatAddGroupsModel>(*record), 11, [&](const auto&) { ++settled; });
    env.runUntilIdle();
    EXPECT_EQ(settled, 1) << c.what;
    EXPECT_EQ(zqvMessageOf(result), c.error) << c.what;
    if (result) {
      EXPECT_EQ(result->code, ZQVChatManager::kApplyErrorCode) << c.what;
    }
    EXPECT_EQ(sent.size(), c.commands) << c.what;
    EXPECT_EQ(ZQVChatAddGroupDB::loadRecordWithUserID("20012", "3002")->actionID, c.storedAction) << c.what;
    // The mark is also cleared after a failure, otherwise the application could not be answered
    // again.
    EXPECT_FALSE(manager->isAnsweringRecord(*record)) << c.what;
  }
  const auto params = service.requestsTo("/001/03/11").back().params;
  EXPECT_EQ(params, (Json{{"userId", "20012"}, {"groupId", "3002"}, {"groupNickName", "张丽"}, {"status", "1"}}));
}

TEST_F(GroupApplications, RefusingSendsAtOnceAndBadActionsAreRefused) {
  auto record = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("20012", "3002", "10"));
  ZQVChatAddGroupDB::insertOrUpdateRecords({record});
  // Starts with an error in place, so an empty result afterwards shows that the callback ran and
  // reported none.
  std::optional<sys::Error> result = sys::Error{};
  manager->recordWithGroupRecord(record, 12, [&](const auto& error) { result = error; });
  env.runUntilIdle();
  EXPECT_FALSE(result);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].action, 12);
  EXPECT_EQ(sent[0].chatter, "20012");
  EXPECT_EQ(sent[0].fromUserID, "20012");  // the applicant, whoever sends
  EXPECT_TRUE(service.requestsTo("/001/03/11").empty());
  EXPECT_EQ(ZQVChatAddGroupDB::loadRecordWithUserID("20012", "3002")->addStatus, "0");

  // Action 10 is valid in a record but is no answer, so it is rejected just like the unknown 13.
  for (const auto& [action, text] : std::vector<std::pair<int, std::string>>{{13, "错误的参数"}, {10, "错误的参数"}}) {
    manager->recordWithGroupRecord(record, action, [&](const auto& error) { result = error; });
    env.runUntilIdle();
    EXPECT_EQ(zqvMessageOf(result), text);
  }
  manager->recordWithGroupRecord(nullptr, 11, [&](const auto& error) { result = error; });
  env.runUntilIdle();
  EXPECT_EQ(zqvMessageOf(result), "群记录为空");

  // An answer that cannot be sent leaves the record as it was.
  failSends = true;
  // The refusal above already changed this row, so a fresh application sets it back to 10 before
  // the send that fails.
  auto again = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("20012", "3002", "10"));
  ZQVChatAddGroupDB::insertOrUpdateRecords({again});
  manager->recordWithGroupRecord(again, 12, [&](const auto& error) { result = error; });
  env.runUntilIdle();
  EXPECT_TRUE(result);
  EXPECT_EQ(ZQVChatAddGroupDB::loadRecordWithUserID("20012", "3002")->actionID, "10");
}

// A sign-out while the service is asked ("result" 2 calls no closure) still ends the wait.
TEST_F(GroupApplications, TheWaitEndsWhenTheUserSignsOut) {
  auto record = ZQVChatAddGroupsModel::addGroupsWithMessageExt(step("20012", "3002", "10"));
  service.reply("/001/03/11", fake::Reply::result(2, "请重新登录"));
  std::optional<sys::Error> result;
  int settled = 0;
  manager->recordWithGroupRecord(record, 11, [&](const auto& error) {
    ++settled;
    result = error;
  });
  env.runUntilIdle();
  // The request is finished but nothing has settled; the callback comes only after the user is
  // gone and the clock has moved, within one second here.
  EXPECT_EQ(settled, 0);
  user = std::nullopt;
  env.advance(1.0);
  EXPECT_EQ(settled, 1);
  EXPECT_EQ(zqvMessageOf(result), "网络异常稍后重试");
  EXPECT_TRUE(sent.empty());
}
