/*
 * Keeps friend requests, group applications and contacts in three SQLite tables of the signed-in
 * user's database. A public call first makes sure its table exists, then writes row by row through
 * run or reads through eachRow, which hands the rows to a closure that copies them into models. No
 * connection or other state is held between calls. Values are bound to "?" marks, while table
 * names are joined into the SQL text.
 */
#include "groups/ZQVChatTables.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "groups/ZQVChatRecords.h"
#include "server/ZQVCacheDB.h"

namespace {

// SQLite cannot bind a table name as a parameter, so these names become part of the statement text
// and must stay fixed constants, not input.
constexpr const char* kFriends = "tbl_addFriends";
constexpr const char* kGroups = "tbl_addGroups";
constexpr const char* kContacts = "tbl_contact";

// IF NOT EXISTS leaves an existing table as it is, so a column added to one of the lists below
// does not reach a database that already has the table through this statement.
bool ensure(const char* table, const std::string& columns) {
  return ZQVCacheDB::createTableWithDBName(ZQVCacheDB::userDBName(), table,
                                           std::string("CREATE TABLE IF NOT EXISTS ") + table + " (" + columns + ")");
}

bool ensureFriends() {
  return ensure(kFriends,
                "userId TEXT PRIMARY KEY, realName TEXT, headPortrait TEXT, addStatus TEXT, reason TEXT, "
                "isFromFriendList TEXT");
}
bool ensureContacts() {
  return ensure(kContacts, "userId TEXT PRIMARY KEY, realName TEXT, headPortrait TEXT, isFromFriendList TEXT");
}
// The key is the pair of applicant and group, so INSERT OR REPLACE keeps one row for both: action
// "11" stored after "10" for the same pair takes its place, and the earlier step is gone.
bool ensureGroups() {
  return ensure(kGroups,
                "userID TEXT, groupId TEXT, fromUserName TEXT, fromAvatar TEXT, groupName TEXT, reason TEXT, "
                "actionID TEXT, PRIMARY KEY (userID, groupId)");
}

bool run(const std::string& sql, const SqlArgs& args) {
  return ZQVCacheDB::executeUpdateDBName(ZQVCacheDB::userDBName(), sql, args);
}

// The rows of a query, each handed to `read` while its statement stands on it.
template <class Read>
void eachRow(const std::string& sql, const SqlArgs& args, Read read) {
  // A query that gives no statement skips the loop, so for the caller a failed query looks the
  // same as one without rows.
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVCacheDB::userDBName());
  auto rows = ZQVCacheDB::executeQueryDB(db, sql, args);
  while (rows && rows->executeStep()) read(*rows);
  // SQLite does not fully close a connection while a statement on it is open, so both are handed
  // over together.
  ZQVCacheDB::closeDatabaseWithDB(db, rows);
}

// Reads one person from either table that is keyed by userId; the key lets at most one row match,
// and `found` stays null without one. withRequest must be false for tbl_contact, which has no
// addStatus or reason column.
std::shared_ptr<ZQVChatPersonModel> loadPersonFrom(const char* table, bool withRequest, const std::string& userId) {
  std::shared_ptr<ZQVChatPersonModel> found;
  // The column numbers below count from 0 in this order, so both lists must begin with the same
  // four columns and the request's two must come last.
  const std::string columns = withRequest ? "userId, realName, headPortrait, isFromFriendList, addStatus, reason"
                                          : "userId, realName, headPortrait, isFromFriendList";
  eachRow("SELECT " + columns + " FROM " + table + " WHERE userId = ?", {userId}, [&](SQLite::Statement& row) {
    found = std::make_shared<ZQVChatPersonModel>();
    found->userId = row.getColumn(0).getString();
    found->realName = row.getColumn(1).getString();
    found->headPortrait = row.getColumn(2).getString();
    found->isFromFriendList = row.getColumn(3).getString();
    if (withRequest) {
      found->addStatus = row.getColumn(4).getString();
      found->reason = row.getColumn(5).getString();
    }
  });
  return found;
}

}  // namespace

bool ZQVChatAddFriendDB::insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons) {
  if (!ensureFriends()) return false;
  bool ok = true;
  for (const auto& p : persons) {
    // Null entries and persons without an ID are passed over and do not count as failures; a list
    // of nothing else returns true.
    if (!p || p->userId.empty()) continue;
    // run stands left of && so that it is called even after a failure. If the second of three rows
    // fails, the third is still written and the result is false, so false does not mean that
    // nothing was stored.
    ok = run(std::string("INSERT OR REPLACE INTO ") + kFriends +
                 " (userId, realName, headPortrait, addStatus, reason, isFromFriendList) VALUES (?, ?, ?, ?, ?, ?)",
             {p->userId, p->realName, p->headPortrait, p->addStatus, p->reason, p->isFromFriendList}) &&
         ok;
  }
  return ok;
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatAddFriendDB::loadGroupWithPersonID(const std::string& userId) {
  // Null therefore stands both for a table that could not be made and for a person without a
  // request.
  if (!ensureFriends()) return nullptr;
  return loadPersonFrom(kFriends, true, userId);
}

bool ZQVChatAddGroupDB::insertOrUpdateRecords(const std::vector<std::shared_ptr<ZQVChatAddGroupsModel>>& records) {
  if (!ensureGroups()) return false;
  bool ok = true;
  for (const auto& r : records) {
    if (!r) continue;
    ok = run(std::string("INSERT OR REPLACE INTO ") + kGroups +
                 " (userID, groupId, fromUserName, fromAvatar, groupName, reason, actionID) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {r->userID, r->groupId, r->fromUserName, r->fromAvatar, r->groupName, r->reason, r->actionID}) &&
         ok;
  }
  return ok;
}

std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> ZQVChatAddGroupDB::loadRecords() {
  std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> records;
  if (!ensureGroups()) return records;
  // There is no ORDER BY, so callers must not count on an order of the records. The texts allMsg
  // and sendItsMe are not stored and stay empty until fillTexts runs.
  eachRow(std::string("SELECT userID, groupId, fromUserName, fromAvatar, groupName, reason, actionID FROM ") + kGroups,
          {}, [&](SQLite::Statement& row) {
            auto r = std::make_shared<ZQVChatAddGroupsModel>();
            r->userID = row.getColumn(0).getString();
            r->groupId = row.getColumn(1).getString();
            r->fromUserName = row.getColumn(2).getString();
            r->fromAvatar = row.getColumn(3).getString();
            r->groupName = row.getColumn(4).getString();
            r->reason = row.getColumn(5).getString();
            r->actionID = row.getColumn(6).getString();
            records.push_back(std::move(r));
          });
  return records;
}

bool ZQVChatContactDB::insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons) {
  if (!ensureContacts()) return false;
  bool ok = true;
  for (const auto& p : persons) {
    if (!p || p->userId.empty()) continue;
    // As with the friend requests, the write comes before `ok` in the test, so one failed row does
    // not keep the later ones out.
    ok = run(std::string("INSERT OR REPLACE INTO ") + kContacts +
                 " (userId, realName, headPortrait, isFromFriendList) VALUES (?, ?, ?, ?)",
             {p->userId, p->realName, p->headPortrait, p->isFromFriendList}) &&
         ok;
  }
  return ok;
}

bool ZQVChatContactDB::deletePerson(const std::string& userId) {
  // The table is made even for a delete, because SQLite rejects a DELETE on a table that does not
  // exist; one that matches no row is no error.
  if (!ensureContacts()) return false;
  return run(std::string("DELETE FROM ") + kContacts + " WHERE userId = ?", {userId});
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatContactDB::loadPerson(const std::string& userId) {
  if (!ensureContacts()) return nullptr;
  // Contacts carry no request, so addStatus and reason stay empty in the record returned.
  return loadPersonFrom(kContacts, false, userId);
}
