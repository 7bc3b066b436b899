/*
 * Checks the SQLite tables that hold a signed-in user's groups, members, classes, contacts and
 * requests, through the classes that read and write them. Assigning to the fixture's user switches
 * the sign-in, and with it the database file that the next call opens. Many tests write through
 * one class and read back through it or through raw SQL; others prepare the file by hand first, as
 * an older, damaged, locked, full or read-only one. Queued writes need the loop run until idle
 * before their rows are read.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "GroupsFixture.h"
#include "support/sql/FileLocks.h"
#include "support/sql/FullDisk.h"
#include "support/sql/IndexTries.h"
#include "accounts/ZQVUserInfoModel.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatClassMemberDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/ZQVChatRecords.h"
#include "groups/ZQVClassMemberModel.h"
#include "groups/screens/ZQVSimpleUserInfoDB.h"
#include "server/ServerHooks.h"
#include "server/ZQVCacheDB.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"

namespace {

std::shared_ptr<ZQVChatGroupModel> storedGroup(const std::string& groupId, const std::string& imGroupId,
                                         const std::string& name = "群") {
  auto g = std::make_shared<ZQVChatGroupModel>();
  g->groupId = groupId;
  g->imGroupId = imGroupId;
  g->groupName = name;
  return g;
}

// Reads one text column of the first row matching groupID.
std::string storedColumn(const std::string& column, const std::string& groupId) {
  // Opens the user's file directly, so the test sees the stored text and not what the group model
  // makes of it.
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  // A column name cannot be bound as a parameter, so it is joined into the statement and must come
  // from the test itself; the id is bound.
  SQLite::Statement row(*db, "SELECT " + column + " FROM tbl_groupList WHERE groupID = ?");
  row.bind(1, groupId);
  // The marker keeps a missing row apart from a row whose column holds empty text.
  return row.executeStep() ? row.getColumn(0).getString() : "<none>";
}

// Members start with type G; a test that needs another type sets it afterwards, before the write.
std::shared_ptr<ZQVChatGroupMember> member(const std::string& groupId, const std::string& userId,
                                           const std::string& realName, const std::string& nickName = "") {
  auto m = std::make_shared<ZQVChatGroupMember>();
  m->groupId = groupId;
  m->userId = userId;
  m->realName = realName;
  m->groupNickName = nickName;
  m->userType = "G";
  return m;
}

// Overwrites the first page of each table of the signed-in user's file with bytes that are no page
// of SQLite's, as a torn write or a bad sector leaves it; the file's list of tables stays readable.
void damageTables(const std::vector<std::string>& tables) {
  const auto path = *ZQVCacheDB::dbPathWithDBName(ZQVChatBaseDB::dbName());
  std::vector<long long> roots;
  long long pageSize = 0;
  {
    // The inner scope closes this connection before the file is overwritten below, so SQLite has
    // no handle of its own open here while the bytes change under it.
    SQLite::Database db(path.string());
    pageSize = db.execAndGet("PRAGMA page_size").getInt64();
    for (const auto& table : tables) {
      SQLite::Statement root(db, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?");
      root.bind(1, table);
      // A failed assertion leaves only this helper. The calling test carries on, with the file
      // still undamaged.
      ASSERT_TRUE(root.executeStep()) << table;
      roots.push_back(root.getColumn(0).getInt64());
    }
  }
  // Opened for both reading and writing because output mode alone would truncate the file and lose
  // the list of tables too.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  for (long long root : roots) {
    // SQLite numbers pages from 1, so with 4096-byte pages root page 5 starts at byte 16384. Page
    // 1 holds the file header and the schema, and no ordinary table has its root there.
    file.seekp((root - 1) * pageSize);
    file.write(std::string(static_cast<std::size_t>(pageSize), '\xA5').data(), pageSize);
  }
}

// Counts how often a member write reports its end. The counter is a plain int, so it relies on the
// calls not arriving on several threads at once.
struct CountingListener : ZQVChatGroupMemberDBDelegate {
  int calls = 0;
  void insertEnd() override { ++calls; }
};

}  // namespace

using GroupTables = GroupsFixture;

TEST_F(GroupTables, EachUserHasAFileOfTheirOwnAndAnyIdNamesATable) {
  // The fixture starts with 20001 signed in; tests that do not assign a user work in that user's
  // file.
  EXPECT_EQ(ZQVChatBaseDB::dbName(), sys::md5Hex("20001") + ".db");
  // No user and an empty user id both fall back to the same placeholder id, so the database always
  // has a name even when nobody is signed in.
  user = std::nullopt;
  EXPECT_EQ(ZQVChatBaseDB::dbName(), sys::md5Hex("0000000000") + ".db");
  user = "";
  EXPECT_EQ(ZQVChatBaseDB::dbName(), sys::md5Hex("0000000000") + ".db");
  // Ids are hashed into the table name, which is why an empty id or one with a quote still gives a
  // usable name: the hash adds 32 hex digits, whatever the length of the id.
  for (const std::string id : {"", "abc", "3001", "a'b"}) {
    EXPECT_EQ(ZQVChatBaseDB::tableNameWithGroupID(id), "tbl_groupMembers" + sys::md5Hex(id));
    EXPECT_EQ(ZQVChatBaseDB::tableNameWithClassID(id).size(), std::string("tbl_classMembers").size() + 32);
  }

  user = "20001";
  ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("3001", "90001")});
  user = "20002";
  // The second user's list must be empty before anything is written to it, which shows that the
  // row for 3001 went into the first user's file alone.
  EXPECT_TRUE(ZQVChatGroupListDB::loadAllGroups().empty());
  ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("3002", "90002")});
  user = "20001";
  ASSERT_EQ(ZQVChatGroupListDB::loadAllGroups().size(), 1u);
  EXPECT_EQ(ZQVChatGroupListDB::loadAllGroups()[0]->groupId, "3001");
}

TEST_F(GroupTables, ABatchInsertsOrUpdatesOneRowPerGroupAndPostsOnce) {
  int posts = 0;
  auto token = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVChatGroupListDB::kChangedNotification, nullptr, [&](const sys::Notification&) { ++posts; });
  EXPECT_TRUE(ZQVChatGroupListDB::loadAllGroups().empty());
  // An empty batch answers false and posts nothing, so observers do not reload for a write that
  // changed no row.
  EXPECT_FALSE(ZQVChatGroupListDB::insertOrUpdateGroups({}));
  EXPECT_EQ(posts, 0);

  auto first = storedGroup("3001", "90001", "一班");
  // Has the group id of the first record but another messaging id, so within one batch the first
  // record inserts the row and this one updates it.
  auto again = storedGroup("3001", "99999", "一班家长群");
  again->groupType = "1";
  again->managers = {"20001", "20009"};
  again->avatars = {"http://a/1.png"};
  again->isMaster = true;
  EXPECT_TRUE(ZQVChatGroupListDB::insertOrUpdateGroups({first, again}));
  // Two records were written but the notification came once: it belongs to the batch, not to the
  // row. It has already arrived here without the loop being run.
  EXPECT_EQ(posts, 1);
  auto stored = ZQVChatGroupListDB::loadAllGroups();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->imGroupId, "90001");  // written on insert only
  EXPECT_EQ(stored[0]->groupName, "一班家长群");
  EXPECT_EQ(stored[0]->groupType, "1");
  EXPECT_EQ(stored[0]->managers, (std::vector<std::string>{"20001", "20009"}));
  EXPECT_EQ(stored[0]->avatars, (std::vector<std::string>{"http://a/1.png"}));
  EXPECT_TRUE(stored[0]->isMaster);
  EXPECT_EQ(stored[0]->classId, "");
  EXPECT_EQ(storedColumn("insertTime", "3001"), storedColumn("modifTime", "3001"));

  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("3002"), nullptr);
  ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("3002", "90002")});
  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("3002")->groupType, "0");  // empty type reads back as 0
  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithIMGroupID("90002")->groupId, "3002");

  posts = 0;
  // Unlike a batch write, deleting posts no notification, neither for one group nor for all of
  // them. Code that shows the list does not learn of a deletion this way.
  EXPECT_TRUE(ZQVChatGroupListDB::deleteGroup("3002"));
  EXPECT_FALSE(ZQVChatGroupListDB::deleteGroup("(null)"));
  EXPECT_TRUE(ZQVChatGroupListDB::deleteAllGroups());
  EXPECT_EQ(posts, 0);
  EXPECT_TRUE(ZQVChatGroupListDB::loadAllGroups().empty());
}

// Ids are kept as their exact text: a messaging id that is not a number, one with leading zeros
// and one that looks like SQL each find only their own group.
TEST_F(GroupTables, IdsAreExactTextAndNeverPartOfTheStatement) {
  // The ids are chosen to collide under looser matching: 1 and 01 are equal as numbers, and both
  // a'b and 1 OR 1=1 would change a statement they were pasted into. The latter is the group id of
  // one row and the messaging id of another, so a lookup in the wrong column also shows.
  ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("1", "im-a"), storedGroup("01", "im-b"), storedGroup("a'b", "1 OR 1=1"),
                                           storedGroup("1 OR 1=1", "x")});
  struct Case {
    std::string imGroupId;
    std::string groupId;  // empty: none found
  };
  // The last two cases must find nothing: no group has 0 as its messaging id, and a'b exists only
  // as a group id.
  const Case cases[] = {{"im-a", "1"}, {"im-b", "01"}, {"1 OR 1=1", "a'b"}, {"0", ""}, {"a'b", ""}};
  for (const auto& c : cases) {
    auto found = ZQVChatGroupListDB::loadGroupWithIMGroupID(c.imGroupId);
    EXPECT_EQ(found ? found->groupId : "", c.groupId) << c.imGroupId;
  }
  EXPECT_EQ(ZQVChatGroupListDB::loadAllGroups().size(), 4u);
  // The check has three answers: there, absent, and could not tell. Comparing with false accepts
  // only a definite absent, whereas a plain negation would test for the third answer.
  EXPECT_EQ(ZQVChatGroupListDB::checkGroupExistWithGroup(*storedGroup("", "")), false);
  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("1 OR 1=1")->imGroupId, "x");
}

TEST_F(GroupTables, AnOlderGroupTableGainsTheClassColumn) {
  // This is the group table without its class column; the list code has to add that column when it
  // first uses the table, keeping the rows already there.
  ASSERT_TRUE(ZQVCacheDB::executeUpdateDBName(
      ZQVChatBaseDB::dbName(),
      "CREATE TABLE 'tbl_groupList' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'groupID' TEXT, "
      "'imGroupID' TEXT, 'maxUsers' TEXT, 'groupType' INTEGER, 'userCount' INTEGER, 'isMaster' INTEGER, "
      "'isManager' INTEGER, 'groupName' TEXT, 'groupNickName' TEXT, 'avatars' BLOB, 'managers' BLOB, "
      "'receiveMsgInfo' BLOB, 'insertTime' TEXT, 'modifTime' TEXT)"));
  // The row leaves most columns NULL. They read back as the text (null), not as an empty string,
  // so code that tests for a missing class or name has to expect both.
  ASSERT_TRUE(ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(),
                                              "INSERT INTO tbl_groupList (groupID, imGroupID) VALUES ('7', '70')"));
  auto groups = ZQVChatGroupListDB::loadAllGroups();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->classId, "(null)");
  EXPECT_EQ(groups[0]->groupName, "(null)");
  auto classGroup = storedGroup("8", "80");
  classGroup->classId = "7001";
  // Writing a class id proves that the column really exists in the table now, and is not merely
  // filled in by the reader.
  ZQVChatGroupListDB::insertOrUpdateGroups({classGroup});
  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("8")->classId, "7001");
}

TEST_F(GroupTables, CountsReadTheirLeadingNumberAndNeverOverflow) {
  struct Case {
    std::string text;
    long long value;
  };
  // Leading spaces are skipped and reading stops at the first character that is no digit, so the
  // fourth text gives 7. The 20-digit text is beyond the largest long long, 9223372036854775807,
  // and gives 0 instead of being cut to that limit.
  const Case cases[] = {{"12", 12}, {"abc", 0}, {"", 0}, {"  7人", 7}, {"12345678901234567890", 0}, {"-3", -3}};
  for (const auto& c : cases) EXPECT_EQ(ZQVChatGroupListDB::countValue(c.text), c.value) << c.text;
  auto big = storedGroup("5", "50");
  // The same rule applies on the way into the table: the oversized count comes back as 0.
  big->userCount = "12345678901234567890";
  ZQVChatGroupListDB::insertOrUpdateGroups({big});
  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("5")->userCount, "0");
}

TEST_F(GroupTables, MemberWritesKeepOneRowPerUserAndTellTheListener) {
  auto listener = std::make_shared<CountingListener>();
  ZQVChatGroupMemberDB::instance().addDelegate(listener);
  // An empty list and an empty group id are both turned down before anything is written, and the
  // listener is not told.
  EXPECT_FALSE(ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({}, "3001"));
  EXPECT_FALSE(ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member("", "1", "a")}, ""));
  EXPECT_EQ(listener->calls, 0);

  // Three records for two users: the first two share a user id, so they become one insert and one
  // update, and the listener hears of the batch once.
  EXPECT_TRUE(ZQVChatGroupMemberDB::insertOrUpdateGroupMembers(
      {member("3001", "20009", "王老师"), member("3001", "20009", "王芳"), member("3001", "20012", "", "")}, "3001"));
  EXPECT_EQ(listener->calls, 1);
  auto rows = ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->realName, "王芳");  // the second record of one user wins
  // A new row with no names takes the user id for both of them, so a member always has something
  // to show after the first insert.
  EXPECT_EQ(rows[1]->realName, "20012");
  EXPECT_EQ(rows[1]->groupNickName, "20012");
  // A later update writes an empty name as it is.
  ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member("3001", "20012", "", "阿强")}, "3001");
  EXPECT_EQ(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20012", "3001")->realName, "");

  // Ids are compared as whole text. The check must say a definite absent for each of these, and
  // the lookup must return null; if an id became part of the statement, the first could match
  // every row.
  for (const std::string hostile : {"1 OR 1=1", "20009' --", "a'b"}) {
    EXPECT_EQ(ZQVChatGroupMemberDB::checkGroupMembersExistWithMemberUserID(hostile, "3001"), false) << hostile;
    EXPECT_EQ(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(hostile, "3001"), nullptr) << hostile;
  }
  EXPECT_EQ(ZQVChatGroupMemberDB::checkGroupMembersExistWithMemberUserID("20009", "3001"), true);
  EXPECT_TRUE(ZQVChatGroupMemberDB::deleteGroupMember("20009", "3001"));
  EXPECT_FALSE(ZQVChatGroupMemberDB::deleteGroupMember("", "3001"));
  EXPECT_EQ(ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001").size(), 1u);

  // Removing takes no argument, so the listener is simply dropped. The count of 2 below is the
  // first batch and the later nickname write; the deletion added nothing, and the write after this
  // line is not heard.
  ZQVChatGroupMemberDB::instance().removeDelegate();
  ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member("3001", "20013", "李")}, "3001");
  EXPECT_EQ(listener->calls, 2);
}

TEST_F(GroupTables, ChildrenAndSubjectsComeBackFromTheirArchives) {
  auto teacher = member("3001", "20009", "王老师");
  teacher->userType = "T";
  teacher->isManager = true;
  // Writers take the children and subjects as JSON in the fields ending in _DB. Reading the row
  // back fills subjects and genearChilds with typed records, which is what the checks below look
  // at.
  teacher->subjects_DB = sys::Json{{"1", "语文"}, {"2", "数学"}};
  auto parent = member("3001", "20012", "李妈妈");
  parent->genearChilds_DB = sys::Json::array({{{"realName", "李雷"}, {"userId", "30001"},
                                               {"classes", {{{"classId", "7001"}, {"className", "一班"}}}}}});
  ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({teacher, parent}, "3001");
  // The second argument filters by user type, so the parent stored in the same batch is left out.
  auto t = ZQVChatGroupMemberDB::loadGroupMemberWithGroupID("3001", "T");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(t[0]->isManager);
  ASSERT_EQ(t[0]->subjects.size(), 2u);
  EXPECT_EQ(t[0]->subjects[1].subjectName, "数学");
  auto p = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20012", "3001");
  ASSERT_EQ(p->genearChilds.size(), 1u);
  EXPECT_EQ(p->genearChilds[0].realName, "李雷");
  ASSERT_EQ(p->genearChilds[0].classes.size(), 1u);
  EXPECT_EQ(p->genearChilds[0].classes[0].className, "一班");
  // A member stored without subjects reads back with an empty list, not as a failed read.
  EXPECT_TRUE(p->subjects.empty());
}

TEST_F(GroupTables, TheOwnNicknameIsMirroredIntoTheGroupList) {
  ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("3002", "90002")});
  auto mine = member("3002", "20001", "王芳", "芳芳");
  // The other member comes last in the batch, yet the group's nickname must end as that of user
  // 20001. Only the record of the signed-in user is copied to the group list; a rule of last one
  // wins would leave 小李 there.
  ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({mine, member("3002", "20012", "李", "小李")}, "3002");
  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("3002")->groupNickName, "芳芳");

  mine->groupNickName = "王家长";
  // A change of the own nickname goes to two tables, the group list and the member table. Both are
  // checked because screens reading either one would otherwise disagree.
  EXPECT_TRUE(ZQVChatGroupMemberDB::updateMemberNickNameWithMember(*mine));
  EXPECT_EQ(ZQVChatGroupListDB::loadGroupWithGroupID("3002")->groupNickName, "王家长");
  EXPECT_EQ(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20001", "3002")->groupNickName, "王家长");

  auto other = member("3002", "20012", "李", "改名");
  // A nickname can be changed this way only by its owner. For another member the call answers
  // false and the stored row keeps its old name.
  EXPECT_FALSE(ZQVChatGroupMemberDB::updateMemberNickNameWithMember(*other));
  EXPECT_EQ(ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20012", "3002")->groupNickName, "小李");
}

// A member list queued for one user is not written once another user is signed in.
TEST_F(GroupTables, QueuedMemberWritesBelongToTheUserWhoStartedThem) {
  // The member queue is held until the next user is in, so the write cannot start before.
  std::promise<void> letGo;
  // The future is turned into a shared one because the job may be stored in a copyable wrapper
  // such as std::function, and a plain std::future cannot be copied.
  ZQVChatGroupMemberDB::afterQueuedWrites([held = letGo.get_future().share()] { held.wait(); });
  // This job waits behind the held one. It was started under 20001 but first runs after the
  // sign-in has changed.
  ZQVChatGroupMemberDB::replaceGroupMembersLater({member("3001", "20009", "王老师")}, "3001");
  user = "20002";
  letGo.set_value();
  env.runUntilIdle();
  EXPECT_TRUE(ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001").empty());
  // Both files are checked: the rows must not land in the new user's file, and the outdated write
  // is dropped entirely instead of reaching the asking user's file late.
  user = "20001";
  EXPECT_TRUE(ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001").empty());

  // A member who is no longer in the new list. Replacing must remove this row; an insert-or-update
  // would leave two rows behind.
  ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member("3001", "20077", "走了的人")}, "3001");
  ZQVChatGroupMemberDB::replaceGroupMembersLater({member("3001", "20009", "王老师")}, "3001");
  env.runUntilIdle();
  auto rows = ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->userId, "20009");
}

// A damaged file reads as empty, whichever table of the chat database is read: nothing gets out of
// the reader to end the app. A reader that looks for one row says it could not tell, and the
// writers that insert, update or delete on what they read say they did not store the rows.
TEST_F(GroupTables, ADamagedFileReadsAsNothingAndItsWritersDoNotTakeItForEmpty) {
  // Every table gets a row before the damage. Otherwise an empty result further down could simply
  // mean that nothing had been stored.
  ASSERT_TRUE(ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member("3001", "20009", "王老师")}, "3001"));
  auto pupil = std::make_shared<ZQVClassMember>();
  pupil->classID = "7001";
  pupil->userID = "30001";
  ASSERT_TRUE(ZQVChatClassMemberDB::insertOrUpdateClassMembers({pupil}, "7001"));
  ASSERT_TRUE(ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("3001", "90001")}));
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = "20012";
  person->mobile = "13900000000";
  person->isFromFriendList = "1";
  ASSERT_TRUE(ZQVChatContactDB::insertOrUpdatePersons({person}));
  person->addStatus = "1";
  ASSERT_TRUE(ZQVChatAddFriendDB::insertOrUpdatePersons({person}));
  auto application = std::make_shared<ZQVChatAddGroupsModel>();
  application->userID = "20012";
  application->groupID = "3001";
  ASSERT_TRUE(ZQVChatAddGroupDB::insertOrUpdateRecords({application}));
  // From here on this name hides the fixture's user, so in the rest of this test it means the
  // record to store and not the sign-in.
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->fillUp();
  user->userId = "20012";
  ASSERT_TRUE(ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(user));
  // Work still queued has to finish before the pages are overwritten, or it could write to the
  // file during or after the damage.
  env.runUntilIdle();
  damageTables({ZQVChatBaseDB::tableNameWithGroupID("3001"), ZQVChatBaseDB::tableNameWithClassID("7001"),
                ZQVChatBaseDB::tableNameWithGroupList(), ZQVChatBaseDB::tableNameWithContact(),
                ZQVChatBaseDB::tableNameWithAddFriends(), ZQVChatBaseDB::tableNameWithAddGroups(),
                ZQVChatBaseDB::tableNameWithSimpleUsers()});

  // Each entry reduces its reader's own kind of nothing to a bool: an empty list, a null record, a
  // count of 0 or an unanswered check. The group list has two readers: loadAllGroups turns a
  // failure into an empty list, while readAllGroups lets a writer tell the two apart.
  struct Case {
    const char* reader;
    std::function<bool()> readsNothing;
  } const reads[] = {
      {"group members", [] { return ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001").empty(); }},
      {"a group member", [] { return !ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("20009", "3001"); }},
      {"class members", [] { return ZQVChatClassMemberDB::loadClassMemberWithClassID("7001", "S").empty(); }},
      {"class sections", [] { return ZQVClassMemberModel::membersDatasourceFromDBWithClassID("7001").empty(); }},
      {"groups", [] { return ZQVChatGroupListDB::loadAllGroups().empty(); }},
      {"groups, for a writer", [] { return !ZQVChatGroupListDB::readAllGroups(); }},
      {"the manager's groups", [] { return ZQVChatManager::sharedInstance()->groupInfo().empty(); }},
      {"friends", [] { return ZQVChatContactDB::loadAllPersons().empty(); }},
      {"friends' numbers", [] { return ZQVChatContactDB::loadAllMobileWithIsFromFriendList(true).empty(); }},
      {"friend list age", [] { return !ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("1", 60); }},
      {"friend requests", [] { return ZQVChatAddFriendDB::loadAllPersons().empty(); }},
      {"unread requests", [] { return ZQVChatAddFriendDB::unreadMessagesCount() == 0; }},
      {"applications", [] { return ZQVChatAddGroupDB::loadAllRecord().empty(); }},
      {"unread applications", [] { return ZQVChatAddGroupDB::unreadMessagesCount() == 0; }},
      {"a known user", [] { return !ZQVSimpleUserInfoDB::loadUserInfoWithUserID("20012"); }},
      // Neither "there" nor "absent": a writer must not insert on it.
      {"a stored group", [] { return !ZQVChatGroupListDB::checkGroupExistWithGroup(*storedGroup("3001", "90001")); }},
      {"a friend request", [&] { return !ZQVChatAddFriendDB::checkPersonExistWithPerson(*person); }},
      {"an application", [&] { return !ZQVChatAddGroupDB::checkRecordExistWithApply(*application); }},
      {"a known user's row", [] { return !ZQVSimpleUserInfoDB::checkSimpleUsersExistWithSimpleUserID("20012"); }},
  };
  for (const auto& c : reads) {
    // Starts as false, so a reader that throws fails the second check as well.
    bool nothing = false;
    EXPECT_NO_THROW(nothing = c.readsNothing()) << c.reader;
    EXPECT_TRUE(nothing) << c.reader;
  }

  auto manager = ZQVChatManager::sharedInstance();
  // Writers look for the stored row before they choose between insert and update. When that look
  // fails they must answer false, since taking the row for absent would add it a second time.
  struct Write {
    const char* writer;
    std::function<bool()> stored;
  } const writes[] = {
      {"a group", [] { return ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("3001", "90001", "新名字")}); }},
      {"the manager's update", [&] { return manager->updateGroupWithGroup(storedGroup("3001", "90001", "新名字")); }},
      {"the manager's removal", [&] { return manager->removeGroupWithGroup(storedGroup("3001", "90001")); }},
      {"group members", [] { return ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member("3001", "20010", "赵老师")}, "3001"); }},
      {"class members", [&] { return ZQVChatClassMemberDB::insertOrUpdateClassMembers({pupil}, "7001"); }},
      {"a friend request", [&] { return ZQVChatAddFriendDB::insertOrUpdatePersons({person}); }},
      {"an application", [&] { return ZQVChatAddGroupDB::insertOrUpdateRecords({application}); }},
      {"a known user", [&] { return ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(user); }},
  };
  for (const auto& c : writes) {
    // Starts as true, the wrong answer here, so a writer that throws cannot pass by leaving the
    // variable untouched.
    bool stored = true;
    EXPECT_NO_THROW(stored = c.stored()) << c.writer;
    EXPECT_FALSE(stored) << c.writer;
  }
}

// Another connection has the file whole while a batch write looks for a stored row, inserts it or
// updates it, and lets go once that statement failed: the writer does not take the failed look for
// "not stored" and insert the row a second time, and whichever statement failed, it says the batch
// was not all written (a caller records what hangs on the row only when it was). Stored again
// later, the row is written once.
TEST_F(GroupTables, ARowThatCouldNotBeLookedForIsNotInsertedASecondTime) {
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = "20012";
  person->addStatus = "1";
  auto application = std::make_shared<ZQVChatAddGroupsModel>();
  application->userID = "20012";
  application->groupID = "3001";
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->fillUp();
  user->userId = "20012";
  // The row count is read separately from the store's own answer, so a writer that says it failed
  // but inserted all the same is still noticed.
  struct Case {
    const char* table;
    std::function<bool()> store;
    std::function<std::size_t()> rows;
  } const cases[] = {
      {"tbl_groupList", [] { return ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("3001", "90001")}); },
       [] { return ZQVChatGroupListDB::loadAllGroups().size(); }},
      {"tbl_addFriends", [&] { return ZQVChatAddFriendDB::insertOrUpdatePersons({person}); },
       [] { return ZQVChatAddFriendDB::loadAllPersons().size(); }},
      {"tbl_addGroups", [&] { return ZQVChatAddGroupDB::insertOrUpdateRecords({application}); },
       [] { return ZQVChatAddGroupDB::loadAllRecord().size(); }},
      {"tbl_simpleUser", [&] { return ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(user); },
       [] {
         // Counts the rows directly in the file, because the question is how many rows there are
         // and not what a lookup of one user returns.
         auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
         return std::size_t(db->execAndGet("SELECT COUNT(*) FROM tbl_simpleUser").getInt64());
       }},
  };
  // Stores while the file is held during the statement that starts with `held` and the table's name.
  const auto storeHeldDuring = [](const char* held, const Case& c) {
    LockWaitWatch watch(/*hurried=*/true);
    // Gives for instance INSERT INTO "tbl_groupList". The match is on the start of the statement
    // text, so it depends on how the writers spell and quote their SQL.
    const std::string statement = std::string(held) + " \"" + c.table + "\"";
    HoldsTheFileDuring holder([&statement](const std::string& sql) { return sql.rfind(statement, 0) == 0; });
    EXPECT_FALSE(c.store()) << c.table << ", held during " << held;
    // Proves that the awaited statement really ran while the file was held. If a writer's SQL
    // changed its wording the lock would never be taken, and this count would show it.
    EXPECT_GE(holder.holds(), 1) << c.table << ", held during " << held;
  };
  for (const auto& c : cases) {
    // The insert has to be the first one held, while the row is still missing. Once the row exists
    // a writer updates it and an insert would no longer occur.
    storeHeldDuring("INSERT INTO", c);
    EXPECT_EQ(c.rows(), 0u) << c.table << ": no row yet";
    ASSERT_TRUE(c.store()) << c.table;
    ASSERT_EQ(c.rows(), 1u) << c.table;
    // Both statements need the stored row: the look should find it, and the update only follows a
    // successful look. In either case the store fails and the count stays at 1.
    for (const char* held : {"SELECT COUNT(*) FROM", "UPDATE"}) {
      storeHeldDuring(held, c);
      EXPECT_EQ(c.rows(), 1u) << c.table << ", held during " << held << ": one row still";
    }
    // With nobody holding the file the store works again and updates the existing row, so a failed
    // round leaves no lasting effect.
    EXPECT_TRUE(c.store()) << c.table;
    EXPECT_EQ(c.rows(), 1u) << c.table;
  }
}

// The user signs out and another signs in while the member queue is between its look at the owner
// and its write: the rows still go into the file of the user who asked, and the listener hears on
// the main loop, once, and only while that user is signed in.
TEST_F(GroupTables, AQueuedMemberWriteGoesIntoItsOwnersFileWhoeverSignsInMeanwhile) {
  ASSERT_TRUE(ZQVChatGroupMemberDB::createTableOrColumnWithGroupMembersWithGroupID("3001"));
  auto listener = std::make_shared<CountingListener>();
  ZQVChatGroupMemberDB::instance().addDelegate(listener);
  // The first look from a worker sees the asking user; every later one the next user.
  auto workerLooks = std::make_shared<std::atomic<int>>(0);
  updateServerHooks([reader = user.reader(), workerLooks](ServerHooks& hooks) {
    hooks.loginUserId = [reader, workerLooks]() -> std::optional<std::string> {
      // The main thread keeps seeing the real sign-in, so the test's own reads and the listener's
      // check still belong to 20001.
      if (sys::isMainThread()) return reader();
      // fetch_add returns the value before adding: look 0 answers 20001 and looks 1, 2 and so on
      // answer 20002. A write that asked again for its file name would therefore open the wrong
      // file.
      return workerLooks->fetch_add(1) == 0 ? std::optional<std::string>("20001") : std::optional<std::string>("20002");
    };
  });
  ZQVChatGroupMemberDB::replaceGroupMembersLater({member("3001", "20009", "王老师")}, "3001");
  env.runUntilIdle();
  ZQVChatGroupMemberDB::instance().removeDelegate();

  // If no worker had ever asked for the user, the switch would not have taken place and the checks
  // below would prove nothing.
  ASSERT_GT(workerLooks->load(), 0);
  auto rows = ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001");
  ASSERT_EQ(rows.size(), 1u) << "in the asking user's file";
  EXPECT_EQ(rows[0]->userId, "20009");
  EXPECT_EQ(listener->calls, 1);
  user = "20002";
  EXPECT_TRUE(ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001").empty()) << "nothing in the next user's";
}

TEST_F(GroupTables, ClassMembersAreNeverManagersAndCarryNoRelation) {
  auto m = std::make_shared<ZQVClassMember>();
  m->classID = "7001";
  m->userID = "20012";
  m->userType = "G";
  m->isImUser = "1";
  m->isInvite = "1";
  // Set on purpose, to show that the class table does not keep it: the relation column is written
  // as empty text.
  m->relation = "2";
  EXPECT_TRUE(ZQVChatClassMemberDB::insertOrUpdateClassMembers({m}, "7001"));
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  // Reads the columns by hand to see what was stored, including the manager flag, which must be 0.
  // The table name contains a hash and cannot be bound, so it is quoted as an identifier.
  SQLite::Statement row(*db, "SELECT isManager, relation, realName, isImUser, isInvite FROM " +
                                 quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithClassID("7001")));
  ASSERT_TRUE(row.executeStep());
  EXPECT_EQ(row.getColumn(0).getInt(), 0);
  EXPECT_EQ(row.getColumn(1).getString(), "");
  EXPECT_EQ(row.getColumn(2).getString(), "20012");  // no name: the user id
  EXPECT_EQ(row.getColumn(3).getInt(), 1);
  EXPECT_EQ(row.getColumn(4).getString(), "1");
  for (const std::string hostile : {"1 OR 1=1", "a'b"}) {
    EXPECT_EQ(ZQVChatClassMemberDB::checkClassMembersExistWithMemberUserID(hostile, "7001"), false) << hostile;
  }
  EXPECT_EQ(ZQVChatClassMemberDB::checkClassMembersExistWithMemberUserID("20012", "7001"), true);
}

TEST_F(GroupTables, AnOlderClassTableGainsTheInvitationColumn) {
  const std::string table = ZQVChatBaseDB::tableNameWithClassID("7002");
  // This is the class member table without its invitation column. The table name has to be the one
  // derived from class 7002, or the reader would make a fresh table and miss this row.
  ASSERT_TRUE(ZQVCacheDB::executeUpdateDBName(
      ZQVChatBaseDB::dbName(), "CREATE TABLE " + quoteSqlIdentifier(table) +
                                   " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'classID' TEXT, "
                                   "'userId' TEXT, 'realName' TEXT, 'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, "
                                   "'sex' TEXT, 'isImUser' INTEGER, 'isManager' INTEGER, 'isMaster' INTEGER, "
                                   "'relation' TEXT, 'genearChilds' BLOB, 'subjects' BLOB, 'groupNickName' TEXT, "
                                   "'insertTime' TEXT, 'modifTime' TEXT)"));
  ASSERT_TRUE(ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), "INSERT INTO " + quoteSqlIdentifier(table) +
                                                                           " (classID, userId, userType) VALUES ('7002', '1', 'S')"));
  // The old row survives the added column, whose value is NULL for it and reads back as the text
  // (null).
  auto old = ZQVChatClassMemberDB::loadClassMemberWithMemberUserID("1", "7002");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->isInvite, "(null)");
}

// The user's file, opened anew for each operation, with no room for the group tables the service's
// lists are stored in: each write fails while the disk is full, and the first write once there is
// room makes its table and is read back, though the file's connections keep what it refused for
// good for the program's run.
TEST_F(GroupTables, TablesAFullDiskHadNoRoomForAreMadeAndWrittenOnceThereIsRoom) {
  // The entries are plain function pointers, which works because none of these lambdas captures
  // anything; each one builds the record it needs.
  const struct {
    const char* store;
    bool (*write)();
    bool (*read)();
  } stores[] = {
      {"group list", [] { return ZQVChatGroupListDB::insertOrUpdateGroups({storedGroup("7", "70", "三年级家长群")}); },
       [] {
         auto group = ZQVChatGroupListDB::loadGroupWithGroupID("7");
         return group && group->groupName == "三年级家长群";
       }},
      {"group members", [] { return ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({member("g1", "1", "王老师")}, "g1"); },
       [] {
         auto found = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("1", "g1");
         return found && found->realName == "王老师";
       }},
      {"friend requests",
       [] {
         auto person = std::make_shared<ZQVChatPersonModel>();
         person->userId = "20009";
         person->realName = "赵老师";
         return ZQVChatAddFriendDB::insertOrUpdatePersons({person});
       },
       [] { return ZQVChatAddFriendDB::loadGroupWithPersonID("20009") != nullptr; }},
  };
  for (const auto& store : stores) {
    SCOPED_TRACE(store.store);
    {
      // The disk counts as full for as long as this object lives. The closing brace below gives
      // the room back before the write that has to succeed.
      FullDisk disk;
      // The second round repeats the write after the first has already been refused, so a store
      // that wrongly remembers its table as made would show here.
      for (int use = 0; use < 2; ++use) {
        EXPECT_FALSE(store.write());
        EXPECT_FALSE(store.read());
      }
    }
    // A full disk is not a lasting refusal. If the failed attempt to make the table were
    // remembered as one, as happens for a read-only file, this write would fail for the rest of
    // the run.
    EXPECT_TRUE(store.write());
    EXPECT_TRUE(store.read());
  }
}

// A member table made before it had its index, in a file that can never take it (read-only): the
// index is tried once while the app runs, not at every read, and the members read all the same.
TEST_F(GroupTables, AMemberIndexTheFileCannotTakeIsTriedOnceAndTheMembersStillRead) {
  const struct {
    const char* store;
    std::string table;
    const char* idColumn;
    // Columns added to the table in later versions. They are included so that the tables are
    // complete and the index is the only thing left for the file to refuse.
    const char* laterColumns;
    bool (*reads)();
  } stores[] = {
      {"group members", ZQVChatBaseDB::tableNameWithGroupID("g1"), "groupID", "",
       [] { return ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID("1", "g1") != nullptr; }},
      {"class members", ZQVChatBaseDB::tableNameWithClassID("7002"), "classID", ", 'isInvite' TEXT",
       [] { return ZQVChatClassMemberDB::loadClassMemberWithMemberUserID("1", "7002") != nullptr; }},
  };
  const auto file = signedInUsersFile();
  {
    // The file is made and filled through a connection of its own, which closes at the end of this
    // scope, before the file is made read-only.
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const auto& store : stores) {
      const std::string table = quoteSqlIdentifier(store.table);
      db.exec("CREATE TABLE " + table + " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, '" +
              store.idColumn +
              "' TEXT, 'userId' TEXT, 'realName' TEXT, 'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, 'sex' TEXT, "
              "'isImUser' INTEGER, 'isManager' INTEGER, 'isMaster' INTEGER, 'relation' TEXT, 'genearChilds' BLOB, "
              "'subjects' BLOB, 'groupNickName' TEXT, 'insertTime' TEXT, 'modifTime' TEXT" + store.laterColumns + ")");
      // The row has no group or class id. It is still found, since each table belongs to one group
      // or class and the lookup goes by user id.
      db.exec("INSERT INTO " + table + " (userId, userType) VALUES ('1', 'S')");
    }
  }
  markReadOnly(file);
  // Created after the setup, so the count covers only what the stores themselves try.
  IndexTries tries;
  for (const auto& store : stores) {
    SCOPED_TRACE(store.store);
    for (int read = 0; read < 3; ++read) EXPECT_TRUE(store.reads());
    // Three reads, one try. The second store must also arrive at 1, which holds only if taking the
    // count starts it again from zero.
    EXPECT_EQ(tries.take(), 1);
  }
}

// The user's file, made by an older version and now read-only: each store still reads what it
// holds, and the schema change the file refuses (a later column, a missing table) is tried once
// while the app runs, not at every use, though each use opens a connection of its own.
TEST_F(GroupTables, SchemaChangesTheFileRefusesAreTriedOnceAndTheTablesStillRead) {
  // Each entry names the kind of change its store attempts: the first two lack a later column and
  // try ALTER TABLE, while the third has no table at all and tries CREATE TABLE.
  const struct {
    const char* store;
    std::string older;      // the table as the file holds it, with a row
    const char* statement;  // the change the file refuses
    std::string (*read)();
    const char* expected;
  } stores[] = {
      {"group list",
       "CREATE TABLE 'tbl_groupList' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'groupID' TEXT, "
       "'imGroupID' TEXT, 'maxUsers' TEXT, 'groupType' INTEGER, 'userCount' INTEGER, 'isMaster' INTEGER, "
       "'isManager' INTEGER, 'groupName' TEXT, 'groupNickName' TEXT, 'avatars' BLOB, 'managers' BLOB, "
       "'receiveMsgInfo' BLOB, 'insertTime' TEXT, 'modifTime' TEXT);"
       "INSERT INTO tbl_groupList (groupID, imGroupID, groupName) VALUES ('7', '70', 'old')",
       "ALTER TABLE",
       [] {
         auto group = ZQVChatGroupListDB::loadGroupWithGroupID("7");
         return group ? group->groupName : std::string("none");
       },
       "old"},
      {"class members",
       "CREATE TABLE " + quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithClassID("7002")) + " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, "
       "'classID' TEXT, 'userId' TEXT, 'realName' TEXT, 'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, 'sex' TEXT, "
       "'isImUser' INTEGER, 'isManager' INTEGER, 'isMaster' INTEGER, 'relation' TEXT, 'genearChilds' BLOB, "
       "'subjects' BLOB, 'groupNickName' TEXT, 'insertTime' TEXT, 'modifTime' TEXT);"
           "INSERT INTO " + quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithClassID("7002")) + " (userId, realName) VALUES ('1', 'old')",
       "ALTER TABLE",
       [] {
         auto member = ZQVChatClassMemberDB::loadClassMemberWithMemberUserID("1", "7002");
         return member ? member->realName : std::string("none");
       },
       "old"},
      {"friend requests", "", "CREATE TABLE",
       [] { return std::to_string(ZQVChatAddFriendDB::loadAllPersons().size()); }, "0"},
  };
  const auto file = signedInUsersFile();
  {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const auto& store : stores) {
      // An empty text means the store's table is left out of the file. Its reader must then answer
      // 0 records instead of failing.
      if (!store.older.empty()) db.exec(store.older);
    }
  }
  markReadOnly(file);
  for (const auto& store : stores) {
    SCOPED_TRACE(store.store);
    // A counter for each store, because the statement to count differs from one to the next.
    IndexTries tries(store.statement);
    // The answer must be the same on the first use, when the change is attempted and refused, and
    // on the later ones, when it is skipped.
    for (int use = 0; use < 3; ++use) EXPECT_EQ(store.read(), store.expected) << "use " << use;
    EXPECT_EQ(tries.take(), 1);
  }
}
