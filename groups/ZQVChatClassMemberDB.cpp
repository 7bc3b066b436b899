/*
 * Keeps the members of each school class in a table of their own, named from the class id, inside
 * a per-user chat database. Loads and list writes first make sure the table exists; list writes
 * then run in one transaction, in which each member is looked up by user id and updated or
 * inserted. Only after a list write has succeeded is the listener told, in a later turn of the
 * main queue. Overloads without a `db` name use the signed-in user's database, while those with
 * one stay on the database the caller chose.
 */
#include "groups/ZQVChatClassMemberDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "foundation/ZQVObjectUtil.h"
#include "groups/ChatMemberTable.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVClassMemberModel.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"

namespace class_member_db_detail {

// Table names cannot be bound as SQL parameters, so the name is quoted and spliced into the
// statement text.
std::string classTableOf(const std::string& classId) {
  return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithClassID(classId));
}

// The 17 values stand in the order of the column list in `insertClassWith`; a change to one needs
// the same change to the other. A member "42" with an empty name gets "42" as realName, while
// groupNickName keeps the empty name.
SqlArgs insertArgs(const ZQVClassMember& m) {
  const std::string realName = m.realName.empty() ? m.userID : m.realName;
  // Taken once, so that a new row has the same insertTime and modifTime.
  const std::string now = ZQVCacheTime::currentTime();
  return {m.classID, m.userID, realName, m.avatar, m.mobile, m.userType, m.sex,
          (long long)(sys::boolValue(m.isImUser) ? 1 : 0), 0LL, (long long)(m.isMaster ? 1 : 0), std::string(),
          ZQVChatBaseDB::archive(sys::Json::array()), ZQVChatBaseDB::archive(m.subjects_DB), m.realName, now, now,
          m.isInvite};
}

bool insertClassWith(SqlConnection& db, const ZQVClassMember& m) {
  return execSql(db,
                 "INSERT INTO " + classTableOf(m.classID) +
                     " ('classID','userId','realName','avatar','mobile','userType','sex','isImUser','isManager',"
                     "'isMaster','relation','genearChilds','subjects','groupNickName','insertTime','modifTime',"
                     "'isInvite') VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 insertArgs(m));
}

// Leaves classID, userId and insertTime as first stored. The user id is bound last, after the 14
// column values, because its placeholder is in the WHERE clause.
bool updateClassWith(SqlConnection& db, const ZQVClassMember& m) {
  return execSql(db,
                 "UPDATE " + classTableOf(m.classID) +
                     " SET 'realName' = ?,'avatar' = ?,'mobile' = ?,'userType' = ?,'sex' = ?,'isImUser' = ?,"
                     "'isManager' = ?,'isMaster' = ?,'relation' = ?,'genearChilds' = ?,'subjects' = ?,"
                     "'groupNickName' = ?,'modifTime' = ?,'isInvite' = ? WHERE userId = ?",
                 {m.realName, m.avatar, m.mobile, m.userType, m.sex, (long long)(sys::boolValue(m.isImUser) ? 1 : 0), 0LL,
                  (long long)(m.isMaster ? 1 : 0), std::string(), ZQVChatBaseDB::archive(sys::Json::array()),
                  ZQVChatBaseDB::archive(m.subjects_DB), m.realName, ZQVCacheTime::currentTime(), m.isInvite,
                  m.userID});
}

// Asks through the caller's connection, so inside a transaction it also sees rows written earlier
// in that transaction.
std::optional<bool> classMemberExists(SqlConnection& db, const std::string& userId, const std::string& classId) {
  return chat_member_table::hasUser(db, ZQVChatBaseDB::tableNameWithClassID(classId), userId);
}

std::shared_ptr<ZQVClassMember> readClassMember(SQLite::Statement& row) {
  auto m = std::make_shared<ZQVClassMember>();
  m->classID = ZQVChatBaseDB::columnText(row, "classID");
  m->userID = ZQVChatBaseDB::columnText(row, "userId");
  chat_member_table::readSharedColumns(row, *m);
  // Written as 1 or 0, so it comes back as the text "1" or "0"; a NULL here or in isInvite comes
  // back as "(null)".
  m->isImUser = ZQVChatBaseDB::columnText(row, "isImUser");
  m->isInvite = ZQVChatBaseDB::columnText(row, "isInvite");
  return m;
}

// Updates the member's row or inserts one; false when that failed or the row could not be looked for.
bool writeClassWith(SqlConnection& db, const ZQVClassMember& m) {
  const auto stored = classMemberExists(db, m.userID, m.classID);
  // An unanswered lookup is not a "no": inserting on it could give the user a second row.
  if (!stored) return false;
  return *stored ? updateClassWith(db, m) : insertClassWith(db, m);
}

// The listener is a screen: it hears, and is let go, on the main loop.
void tellListenerLater() {
  sys::mainQueue().async([] { ZQVChatClassMemberDB::instance().notifyInsertEnd(); });
}

std::vector<std::shared_ptr<ZQVClassMember>> queryClass(const std::string& sql, const SqlArgs& args) {
  std::vector<std::shared_ptr<ZQVClassMember>> members;
  chat_member_table::forEachRow(sql, args, [&](SQLite::Statement& row) { members.push_back(readClassMember(row)); });
  return members;
}

}  // namespace class_member_db_detail

using namespace class_member_db_detail;

// The function-local static is built on the first call, and C++ makes that construction happen
// once even when threads race for it.
ZQVChatClassMemberDB& ZQVChatClassMemberDB::instance() {
  static ZQVChatClassMemberDB shared;
  return shared;
}

bool ZQVChatClassMemberDB::createTableOrColumnWithClassMembersWithClassID(const std::string& classId) {
  return createTableOrColumnWithClassMembersWithClassID(classId, ZQVChatBaseDB::dbName());
}

bool ZQVChatClassMemberDB::createTableOrColumnWithClassMembersWithClassID(const std::string& classId,
                                                                         const std::string& db) {
  // The md5 turns whatever string it gets into a table name, so an unusable id has to be stopped
  // here, before a table is made for it.
  if (!ZQVObjectUtil::isValidString(classId)) return false;
  return chat_member_table::create(db, ZQVChatBaseDB::tableNameWithClassID(classId), "classID", {"isInvite"});
}

std::optional<bool> ZQVChatClassMemberDB::checkClassMembersExistWithMemberUserID(const std::string& userId,
                                                                                 const std::string& classId) {
  // Does not create the table, unlike the loaders; nothing is returned when the database cannot be
  // opened.
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  if (!db) return std::nullopt;
  return classMemberExists(*db, userId, classId);
}

std::vector<std::shared_ptr<ZQVClassMember>> ZQVChatClassMemberDB::loadAllClassMembersWithClassID(
    const std::string& classId) {
  // Creating the table first lets a class that was never stored load as an empty list. A failed
  // creation gives an empty list too, so callers cannot tell the two apart.
  if (!createTableOrColumnWithClassMembersWithClassID(classId)) return {};
  return queryClass(chat_member_table::selectAll(ZQVChatBaseDB::tableNameWithClassID(classId)), {});
}

std::shared_ptr<ZQVClassMember> ZQVChatClassMemberDB::loadClassMemberWithMemberUserID(const std::string& userId,
                                                                                      const std::string& classId) {
  if (!createTableOrColumnWithClassMembersWithClassID(classId)) return nullptr;
  auto members = queryClass(chat_member_table::selectUser(ZQVChatBaseDB::tableNameWithClassID(classId)), {userId});
  // Should the query give several rows, the first one is taken.
  return members.empty() ? nullptr : members.front();
}

std::vector<std::shared_ptr<ZQVClassMember>> ZQVChatClassMemberDB::loadClassMemberWithClassID(
    const std::string& classId, const std::string& userType) {
  if (!createTableOrColumnWithClassMembersWithClassID(classId)) return {};
  return queryClass(chat_member_table::selectUserType(ZQVChatBaseDB::tableNameWithClassID(classId)), {userType});
}

bool ZQVChatClassMemberDB::insertOrUpdateClassMembers(const std::vector<std::shared_ptr<ZQVClassMember>>& members,
                                                      const std::string& classId) {
  // The name is fixed here, so table creation and the transaction use the same database even if
  // the user changes in between.
  return insertOrUpdateClassMembers(members, classId, ZQVChatBaseDB::dbName());
}

// Adds to what is stored: members missing from the list keep their rows. An empty list returns
// false and tells nobody.
bool ZQVChatClassMemberDB::insertOrUpdateClassMembers(const std::vector<std::shared_ptr<ZQVClassMember>>& members,
                                                      const std::string& classId, const std::string& db) {
  if (members.empty() || !createTableOrColumnWithClassMembersWithClassID(classId, db)) return false;
  for (const auto& member : members) {
    // Each member is written to the table of its own classID, not that of the argument: in a call
    // for class "5", a member of class "7" lands in the table for "7". Those tables are made
    // before the transaction starts, because creation works from the database name and not from
    // the transaction's connection.
    if (member && member->classID != classId) createTableOrColumnWithClassMembersWithClassID(member->classID, db);
  }
  const bool stored = ZQVCacheDB::writeTransactionWithDBName(db, [&](SqlConnection& connection) {
    for (const auto& member : members) {
      // Null entries are skipped, but one failed write ends the whole batch with false.
      if (member && !writeClassWith(connection, *member)) return false;
    }
    return true;
  });
  if (!stored) return false;
  tellListenerLater();
  return true;
}

// Unlike `insertOrUpdateClassMembers`, this accepts an empty list, which empties the table and
// still tells the listener.
bool ZQVChatClassMemberDB::replaceClassMembers(const std::vector<std::shared_ptr<ZQVClassMember>>& members,
                                               const std::string& classId, const std::string& db) {
  if (!createTableOrColumnWithClassMembersWithClassID(classId, db)) return false;
  const bool stored = ZQVCacheDB::writeTransactionWithDBName(db, [&](SqlConnection& connection) {
    // The delete shares the transaction with the inserts, so the old rows and their replacements
    // are committed together.
    if (!execSql(connection, "DELETE FROM " + classTableOf(classId), {})) return false;
    for (const auto& member : members) {
      // Rows are kept by user id: a member the service sent without one has no row.
      if (!member || member->classID != classId || member->userID.empty()) continue;
      // Even after the delete the lookup matters: a user listed twice is inserted the first time
      // and updated the second, ending with one row.
      if (!writeClassWith(connection, *member)) return false;
    }
    return true;
  });
  if (!stored) return false;
  tellListenerLater();
  return true;
}

// Expects the class's table to exist and to hold no row for this user, since neither is checked
// here; the listener is not told.
bool ZQVChatClassMemberDB::insertClassMember(const ZQVClassMember& member) {
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  return db && insertClassWith(*db, member);
}

// Expects the table to exist. A user id without a row changes nothing, as an UPDATE that matches
// no row does not insert one.
bool ZQVChatClassMemberDB::updateClassMember(const ZQVClassMember& member) {
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  return db && updateClassWith(*db, member);
}

bool ZQVChatClassMemberDB::deleteClassMember(const std::string& userId, const std::string& classId) {
  // The table is created if needed so that the delete has one to run on, even for a class never
  // stored.
  if (!ZQVObjectUtil::isValidString(userId) || !createTableOrColumnWithClassMembersWithClassID(classId)) return false;
  return chat_member_table::deleteUser(ZQVChatBaseDB::tableNameWithClassID(classId), userId);
}

bool ZQVChatClassMemberDB::deleteAllClassMembers(const std::string& classId) {
  return deleteAllClassMembers(classId, ZQVChatBaseDB::dbName());
}

// Removes the rows and keeps the table; the listener is not told.
bool ZQVChatClassMemberDB::deleteAllClassMembers(const std::string& classId, const std::string& db) {
  if (!createTableOrColumnWithClassMembersWithClassID(classId, db)) return false;
  return chat_member_table::deleteAll(db, ZQVChatBaseDB::tableNameWithClassID(classId));
}
