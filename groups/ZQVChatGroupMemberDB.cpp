/*
 * Keeps the members of chat groups in SQLite, one table per group, and reads them back as
 * ZQVChatGroupMember records. Work goes to the database file named by ZQVChatBaseDB::dbName(), and
 * list writes run in one transaction whose lookups, inserts and updates share its connection. A
 * whole list can also be replaced on a serial queue, which remembers the file of the user who
 * asked and compares it again before writing and before telling anyone. When a written list holds
 * the signed-in user's own record, its nickname is copied into the group list too. The listener
 * hears of a list only after its transaction has succeeded.
 */
#include "groups/ZQVChatGroupMemberDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "foundation/ZQVObjectUtil.h"
#include "groups/ChatMemberTable.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "server/ServerHooks.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "sys/DispatchQueue.h"

namespace group_member_db_detail {

// SQLite cannot bind a table name as an argument, so the name goes into the SQL text, quoted as an
// identifier. The chat_member_table helpers are given the plain name instead; passing them this
// quoted form would be a different name.
std::string tableOf(const std::string& groupId) { return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithGroupID(groupId)); }

// Stored as 1 or 0 because readMember takes the column text "1" as true and any other text as
// false.
long long flag(bool value) { return value ? 1 : 0; }

// A missing value is archived as an empty array, not stored as SQL NULL, so the column holds an
// archive either way.
SqlValue archiveOrNull(const std::optional<sys::Json>& value) {
  if (!value) return ZQVChatBaseDB::archive(sys::Json::array());
  return ZQVChatBaseDB::archive(*value);
}

// Adds a row without looking for an existing one. Empty names are filled on the way in: the real
// name falls back to the nickname, then to the user id, and the nickname to the user id. With
// userId "42" and nickname "Ann", an empty real name is stored as "Ann"; with both names empty,
// both columns get "42".
bool insertWith(SqlConnection& db, const ZQVChatGroupMember& m) {
  std::string realName = m.realName;
  if (realName.empty()) realName = m.groupNickName;
  if (realName.empty()) realName = m.userId;
  const std::string nickName = m.groupNickName.empty() ? m.userId : m.groupNickName;
  // Read once so that insertTime and modifTime of a new row are equal.
  const std::string now = ZQVCacheTime::currentTime();
  return execSql(db,
                 "INSERT INTO " + tableOf(m.groupId) +
                     " ('groupID','userId','realName','avatar','mobile','userType','sex','isImUser','isManager',"
                     "'isMaster','relation','genearChilds','subjects','groupNickName','insertTime','modifTime') "
                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {m.groupId, m.userId, realName, m.avatar, m.mobile, m.userType, m.sex, flag(m.isImUser),
                  flag(m.isManager), flag(m.isMaster), m.relation, archiveOrNull(m.genearChilds_DB),
                  archiveOrNull(m.subjects_DB), nickName, now, now});
}

// Overwrites the columns with the member's values as they are, without the name fallbacks of
// insertWith, and leaves insertTime alone. In the WHERE clause userId must stay without single
// quotes: in an expression SQLite reads 'userId' as a text constant, not as the column.
bool updateWith(SqlConnection& db, const ZQVChatGroupMember& m) {
  return execSql(db,
                 "UPDATE " + tableOf(m.groupId) +
                     " SET 'realName' = ?,'avatar' = ?,'mobile' = ?,'userType' = ?,'sex' = ?,'isImUser' = ?,"
                     "'isManager' = ?,'isMaster' = ?,'relation' = ?,'genearChilds' = ?,'subjects' = ?,"
                     "'groupNickName' = ?,'modifTime' = ? WHERE userId = ?",
                 {m.realName, m.avatar, m.mobile, m.userType, m.sex, flag(m.isImUser), flag(m.isManager),
                  flag(m.isMaster), m.relation, archiveOrNull(m.genearChilds_DB), archiveOrNull(m.subjects_DB),
                  m.groupNickName, ZQVCacheTime::currentTime(), m.userId});
}

// Has three results: found, not found, and nothing when the lookup failed. Callers must test for
// the last before reading the value, or a failed read would pass for a missing row and lead to an
// insert.
std::optional<bool> existsWith(SqlConnection& db, const std::string& userId, const std::string& groupId) {
  return chat_member_table::hasUser(db, ZQVChatBaseDB::tableNameWithGroupID(groupId), userId);
}

// Updates the member's row or inserts one; false when that failed or the row could not be looked
// for. `own` is set when it was the signed-in user's own record.
bool writeWith(SqlConnection& db, const ZQVChatGroupMember& member, bool& own) {
  // The lookup uses the connection of the running transaction, so it sees rows written earlier in
  // the same list. A user id that comes twice is inserted the first time and updated the second,
  // and the later record wins.
  const auto stored = existsWith(db, member.userId, member.groupId);
  if (!stored) return false;
  const bool written = *stored ? updateWith(db, member) : insertWith(db, member);
  const auto me = signedInUserId();
  // Only ever set to true here, so one flag can be carried through a whole list and still tell at
  // the end whether the user's own record was in it.
  if (me && !me->empty() && member.userId == *me) own = true;
  return written;
}

// A row as a member, its children and subjects rebuilt from their archives.
std::shared_ptr<ZQVChatGroupMember> readMember(SQLite::Statement& row) {
  auto m = std::make_shared<ZQVChatGroupMember>();
  m->groupId = ZQVChatBaseDB::columnText(row, "groupID");
  m->userId = ZQVChatBaseDB::columnText(row, "userId");
  chat_member_table::readSharedColumns(row, *m);
  m->isImUser = ZQVChatBaseDB::columnText(row, "isImUser") == "1";
  m->isManager = ZQVChatBaseDB::columnText(row, "isManager") == "1";
  m->relation = ZQVChatBaseDB::columnText(row, "relation");
  m->groupNickName = ZQVChatBaseDB::columnText(row, "groupNickName");
  // The archive is parsed by the same function that reads the service's reply. Parsing has to come
  // before the move below, which takes the content out of `children`.
  sys::Json children = ZQVChatBaseDB::columnObject(row, "genearChilds");
  if (!children.is_null()) {
    m->genearChilds = ZQVChatGroupMembersModel::genearChildsWithObj(children);
    m->genearChilds_DB = std::move(children);
  }
  return m;
}

// Builds the full list before returning, so no statement or connection is left for the caller to
// hold.
std::vector<std::shared_ptr<ZQVChatGroupMember>> memberQuery(const std::string& sql, const SqlArgs& args) {
  std::vector<std::shared_ptr<ZQVChatGroupMember>> members;
  chat_member_table::forEachRow(sql, args, [&](SQLite::Statement& row) { members.push_back(readMember(row)); });
  return members;
}

template <class Work>
bool withConnection(Work work) {
  // `db` lives until `work` has returned; the reference passed to it must not be kept.
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  if (!db) return false;
  return work(*db);
}

// With nobody signed in, or an empty signed-in id, no record counts as the user's own. Without the
// empty test, a member lacking a user id would match an empty signed-in id.
bool isOwnRecord(const ZQVChatGroupMember& member) {
  const auto me = signedInUserId();
  return me && !me->empty() && member.userId == *me;
}

// The signed-in user's nickname of a written list, into the group list.
void mirrorOwnNickName(const std::vector<std::shared_ptr<ZQVChatGroupMember>>& members) {
  for (const auto& member : members) {
    if (member && isOwnRecord(*member)) ZQVChatGroupMemberDB::updateGroupNickNameWithMember(*member);
  }
}

// Created on first use and shared by all callers. Being serial, it runs one block at a time in the
// order queued, so of two replacements queued for one group the later one ends up in the table,
// and afterQueuedWrites can rely on that order.
sys::DispatchQueue& memberQueue() {
  static auto queue = sys::DispatchQueue::serial("UpdateGroupMembers");
  return *queue;
}

// Replaces the group's rows in the database file `db` in one transaction; `own` is set when the
// signed-in user's own record was among them.
bool replaceIn(const std::string& db, const std::vector<std::shared_ptr<ZQVChatGroupMember>>& members,
               const std::string& groupId, bool& own) {
  // The table is made before the transaction starts, as the DELETE below needs it to exist. The
  // file comes from `db`, not from dbName(), so a change of user in between cannot send the rows
  // to another file.
  if (!ZQVObjectUtil::isValidString(groupId) ||
      !chat_member_table::create(db, ZQVChatBaseDB::tableNameWithGroupID(groupId), "groupID", {}))
    return false;
  return ZQVCacheDB::writeTransactionWithDBName(db, [&](SqlConnection& connection) {
    if (!execSql(connection, "DELETE FROM " + tableOf(groupId), {})) return false;
    // writeWith picks the table from the member's own groupId, so a record of another group would
    // land in a table that was not emptied here. Such records, like null ones, are skipped and do
    // not fail the list; a failed write ends it at once. An empty list leaves the group with no
    // rows.
    for (const auto& member : members) {
      // Rows are keyed by user id: a member the server sent without one is not stored.
      if (!member || member->groupId != groupId || member->userId.empty()) continue;
      if (!writeWith(connection, *member, own)) return false;
    }
    return true;
  });
}

}  // namespace group_member_db_detail

using namespace group_member_db_detail;

ZQVChatGroupMemberDB& ZQVChatGroupMemberDB::instance() {
  static ZQVChatGroupMemberDB shared;
  return shared;
}

bool ZQVChatGroupMemberDB::createTableOrColumnWithGroupMembersWithGroupID(const std::string& groupId) {
  if (!ZQVObjectUtil::isValidString(groupId)) return false;
  return chat_member_table::create(ZQVChatBaseDB::dbName(), ZQVChatBaseDB::tableNameWithGroupID(groupId), "groupID", {});
}

std::optional<bool> ZQVChatGroupMemberDB::checkGroupMembersExistWithMemberUserID(const std::string& userId,
                                                                                 const std::string& groupId) {
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  if (!db) return std::nullopt;
  return existsWith(*db, userId, groupId);
}

std::vector<std::shared_ptr<ZQVChatGroupMember>> ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID(
    const std::string& groupId) {
  // Making the table first lets a group that was never stored be read as an empty one.
  if (!createTableOrColumnWithGroupMembersWithGroupID(groupId)) return {};
  return memberQuery(chat_member_table::selectAll(ZQVChatBaseDB::tableNameWithGroupID(groupId)), {});
}

std::shared_ptr<ZQVChatGroupMember> ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(const std::string& userId,
                                                                                          const std::string& groupId) {
  if (!createTableOrColumnWithGroupMembersWithGroupID(groupId)) return nullptr;
  auto members = memberQuery(chat_member_table::selectUser(ZQVChatBaseDB::tableNameWithGroupID(groupId)), {userId});
  return members.empty() ? nullptr : members.front();
}

std::vector<std::shared_ptr<ZQVChatGroupMember>> ZQVChatGroupMemberDB::loadGroupMemberWithGroupID(
    const std::string& groupId, const std::string& userType) {
  if (!createTableOrColumnWithGroupMembersWithGroupID(groupId)) return {};
  return memberQuery(chat_member_table::selectUserType(ZQVChatBaseDB::tableNameWithGroupID(groupId)), {userType});
}

// Merges the list into what is stored: rows of users not in `members` stay, unlike with
// replaceGroupMembers. Null entries are skipped, and the first failed write ends the transaction
// with false.
bool ZQVChatGroupMemberDB::insertOrUpdateGroupMembers(const std::vector<std::shared_ptr<ZQVChatGroupMember>>& members,
                                                      const std::string& groupId) {
  if (members.empty() || !createTableOrColumnWithGroupMembersWithGroupID(groupId)) return false;
  // A member is written into the table of its own groupId, which may differ from the argument, so
  // those tables must exist before the transaction writes to them.
  for (const auto& member : members) {
    if (member && member->groupId != groupId) createTableOrColumnWithGroupMembersWithGroupID(member->groupId);
  }
  bool ownChanged = false;
  const bool stored = ZQVCacheDB::writeTransactionWithDBName(ZQVChatBaseDB::dbName(), [&](SqlConnection& db) {
    for (const auto& member : members) {
      if (member && !writeWith(db, *member, ownChanged)) return false;
    }
    return true;
  });
  if (!stored) return false;
  instance().notifyInsertEnd();
  if (ownChanged) mirrorOwnNickName(members);
  return true;
}

// For a member known to have no row yet: neither the table is made nor an existing row looked for
// here, as insertOrUpdateGroupMembers does for each record.
bool ZQVChatGroupMemberDB::insertGroupMember(const ZQVChatGroupMember& member) {
  const bool ok = withConnection([&](SqlConnection& db) { return insertWith(db, member); });
  updateGroupNickNameWithMember(member);
  return ok;
}

bool ZQVChatGroupMemberDB::updateGroupMember(const ZQVChatGroupMember& member) {
  const bool ok = withConnection([&](SqlConnection& db) { return updateWith(db, member); });
  updateGroupNickNameWithMember(member);
  return ok;
}

// Writes just the nickname and the time of change, so a record with only its ids and nickname
// filled in is enough. updateGroupMember would overwrite the other columns with that record's
// empty values.
bool ZQVChatGroupMemberDB::updateMemberNickNameWithMember(const ZQVChatGroupMember& member) {
  if (!isOwnRecord(member) || !createTableOrColumnWithGroupMembersWithGroupID(member.groupId)) return false;
  const bool ok = ZQVCacheDB::executeUpdateDBName(
      ZQVChatBaseDB::dbName(),
      "UPDATE " + tableOf(member.groupId) + " SET 'groupNickName' = ?,'modifTime' = ? WHERE userId = ?",
      {member.groupNickName, ZQVCacheTime::currentTime(), member.userId});
  if (ok) updateGroupNickNameWithMember(member);
  return ok;
}

// Loads the group, changes one field and stores the whole record again, which keeps the group's
// other values. A group missing from the list is not added; the result is then false.
bool ZQVChatGroupMemberDB::updateGroupNickNameWithMember(const ZQVChatGroupMember& member) {
  if (!isOwnRecord(member)) return false;
  auto group = ZQVChatGroupListDB::loadGroupWithGroupID(member.groupId);
  if (!group) return false;
  group->groupNickName = member.groupNickName;
  return ZQVChatGroupListDB::insertOrUpdateGroups({group});
}

bool ZQVChatGroupMemberDB::deleteGroupMember(const std::string& userId, const std::string& groupId) {
  if (!ZQVObjectUtil::isValidString(userId) || !createTableOrColumnWithGroupMembersWithGroupID(groupId)) return false;
  return chat_member_table::deleteUser(ZQVChatBaseDB::tableNameWithGroupID(groupId), userId);
}

bool ZQVChatGroupMemberDB::deleteAllGroupMembers(const std::string& groupId) {
  if (!createTableOrColumnWithGroupMembersWithGroupID(groupId)) return false;
  return chat_member_table::deleteAll(ZQVChatBaseDB::dbName(), ZQVChatBaseDB::tableNameWithGroupID(groupId));
}

// Runs on the caller's thread and not on the member queue, so it has no fixed order against
// replacements still queued. An empty list clears the group but does not call the listener.
bool ZQVChatGroupMemberDB::replaceGroupMembers(const std::vector<std::shared_ptr<ZQVChatGroupMember>>& members,
                                               const std::string& groupId) {
  bool ownChanged = false;
  if (!replaceIn(ZQVChatBaseDB::dbName(), members, groupId, ownChanged)) return false;
  if (!members.empty()) instance().notifyInsertEnd();
  if (ownChanged) mirrorOwnNickName(members);
  return true;
}

// `then` occupies the serial queue while it runs, so lists queued after it wait until it returns.
// An empty function is ignored.
void ZQVChatGroupMemberDB::afterQueuedWrites(std::function<void()> then) {
  if (then) memberQueue().async(std::move(then));
}

void ZQVChatGroupMemberDB::replaceGroupMembersLater(std::vector<std::shared_ptr<ZQVChatGroupMember>> members,
                                                    std::string groupId) {
  // Taken at the time of the call, because by the time the block runs dbName() may name another
  // user's file.
  const std::string owner = ZQVChatBaseDB::dbName();
  // `mutable` lets the captured list be moved on to the main loop once replaceIn, which only reads
  // it, is done.
  memberQueue().async([members = std::move(members), groupId = std::move(groupId), owner]() mutable {
    if (ZQVChatBaseDB::dbName() != owner) return;  // the user changed: this list is not theirs
    // Into the owner's file by its name: the user may still change while it is written.
    bool own = false;
    if (!replaceIn(owner, members, groupId, own)) return;
    // The listener is a screen and the nickname goes into the signed-in user's group list: both
    // on the main loop, where the user changes, and only while the owner is still signed in.
    sys::mainQueue().async([members = std::move(members), owner] {
      if (ZQVChatBaseDB::dbName() != owner) return;
      if (!members.empty()) instance().notifyInsertEnd();
      // `own` is not needed here, since mirrorOwnNickName tests each record itself.
      mirrorOwnNickName(members);
    });
  });
}
