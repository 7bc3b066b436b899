/*
 * Stores friend requests, one row per person, and separately the ids of requests already taken in.
 * Public operations first make their table if it is absent, then run SQL on the file that
 * ZQVChatBaseDB::dbName() names at that moment. insertOrUpdatePersons, maskAsRead and the
 * deletions tell the listener once the SQL has run, even if it failed; insertPerson and
 * updatePerson alone do not. In isRead, "1" means unread and "0" read.
 */
#include "groups/ZQVChatAddFriendDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <mutex>
#include <optional>

#include "foundation/ZQVObjectUtil.h"
#include "groups/ChatPersonRow.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatPersonModel.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "server/ZQVUserDefaults.h"

namespace add_friend_db_detail {

std::string addFriendTable() { return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithAddFriends()); }
std::string takenRequestsTable() { return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithTakenFriendRequests()); }

// The id is the primary key, so a request can be remembered only once.
bool createTakenRequestsTable() {
  return ZQVChatBaseDB::createTable(ZQVChatBaseDB::tableNameWithTakenFriendRequests(),
                                    "CREATE TABLE IF NOT EXISTS " + takenRequestsTable() + " ('requestId' TEXT PRIMARY KEY)");
}

bool addFriendRun(const std::string& sql, const SqlArgs& args) {
  return ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), sql, args);
}

// Columns are found by name, so the query must select them all. The record's time is the row's
// last change, not its first insertion.
std::shared_ptr<ZQVChatPersonModel> requestWithRS(SQLite::Statement& row) {
  auto p = std::make_shared<ZQVChatPersonModel>();
  readChatPersonColumns(row, *p);
  p->addStatus = ZQVChatBaseDB::columnText(row, "status");
  p->reason = ZQVChatBaseDB::columnText(row, "reason");
  p->time = ZQVChatBaseDB::columnText(row, "modifTime");
  return p;
}

ZQVChatAddFriendDB::Persons addFriendQuery(const std::string& sql, const SqlArgs& args) {
  ZQVChatAddFriendDB::Persons persons;
  ZQVCacheDB::eachRowDB(ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), sql, args, [&persons](SQLite::Statement& row) {
    persons.push_back(requestWithRS(row));
    return true;
  });
  return persons;
}

// Recursive, so a thread that already holds it can enter latestMessage again without blocking
// itself.
std::recursive_mutex& latestFriendLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace add_friend_db_detail

using namespace add_friend_db_detail;

ZQVChatAddFriendDB& ZQVChatAddFriendDB::instance() {
  static ZQVChatAddFriendDB shared;
  return shared;
}

void ZQVChatAddFriendDB::sendDelegateMsg() { instance().notifyInsertEnd(); }

bool ZQVChatAddFriendDB::createTableOrColumnWithAddFriendList() {
  return ZQVChatBaseDB::createTable(
      ZQVChatBaseDB::tableNameWithAddFriends(),
      "CREATE TABLE IF NOT EXISTS " + addFriendTable() +
          " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'userId' TEXT, 'realName' TEXT, "
          "'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, 'sex' TEXT, 'isImUser' TEXT, 'status' TEXT, "
          "'reason' TEXT, 'isRead' TEXT, 'insertTime' TEXT, 'modifTime' TEXT)");
}

// Three answers: true, false, or nothing when the table could not be made or read. Callers must
// test for nothing before using the value.
std::optional<bool> ZQVChatAddFriendDB::checkPersonExistWithPerson(const ZQVChatPersonModel& person) {
  if (!createTableOrColumnWithAddFriendList()) return std::nullopt;
  return ZQVChatBaseDB::rowExists("SELECT COUNT(*) FROM " + addFriendTable() + " WHERE userId = ?", {person.userId});
}

ZQVChatAddFriendDB::Persons ZQVChatAddFriendDB::loadAllPersons() {
  if (!createTableOrColumnWithAddFriendList()) return {};
  // The newest change comes first; rows with the same time fall back to the higher id. Times are
  // compared as text, so the order relies on a format that sorts by date.
  return addFriendQuery("SELECT * FROM " + addFriendTable() + " ORDER BY modifTime DESC, id DESC", {});
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatAddFriendDB::loadGroupWithPersonID(const std::string& userId) {
  if (!ZQVObjectUtil::isValidString(userId) || !createTableOrColumnWithAddFriendList()) return nullptr;
  auto found = addFriendQuery("SELECT * FROM " + addFriendTable() + " WHERE userId = ? ORDER BY id LIMIT 1", {userId});
  return found.empty() ? nullptr : found.front();
}

// Rows are written one by one without a shared transaction, so a failure leaves the others stored.
// If two of three succeed, the result is false, yet the list entry is shown again and the listener
// is told. Null entries are skipped and do not count as failures.
bool ZQVChatAddFriendDB::insertOrUpdatePersons(const Persons& persons) {
  if (persons.empty() || !createTableOrColumnWithAddFriendList()) return false;
  bool allWritten = true;
  bool written = false;
  for (const auto& person : persons) {
    if (!person) continue;
    const auto stored = checkPersonExistWithPerson(*person);
    // A row that could not be looked for is not written: taken for absent, an insert could make a
    // second row.
    const bool wrote = stored && (*stored ? updatePerson(*person) : insertPerson(*person));
    written = written || wrote;
    allWritten = allWritten && wrote;
  }
  // A row stored after the parent swiped 新朋友 off the conversation list brings it back.
  if (written) ZQVUserDefaults::setAddFriendChatListHide(false);
  sendDelegateMsg();
  return allWritten;
}

// Adds a row without looking for an existing one, and the table does not forbid duplicates;
// insertOrUpdatePersons does that check. A new row starts unread, with both times equal.
bool ZQVChatAddFriendDB::insertPerson(const ZQVChatPersonModel& p) {
  const std::string now = ZQVCacheTime::currentTime();
  return addFriendRun("INSERT INTO " + addFriendTable() +
                          " ('userId','realName','avatar','mobile','userType','sex','isImUser','status','reason',"
                          "'isRead','insertTime','modifTime') VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                      {p.userId, p.realName, p.avatar, p.mobile, p.userType, p.sex, p.isImUser, p.addStatus, p.reason,
                       std::string("1"), now, now});
}

// Keeps insertTime and renews modifTime, so an updated request moves to the front of
// loadAllPersons. The read mark is worked out again from the request's state, replacing what
// maskAsRead had stored.
bool ZQVChatAddFriendDB::updatePerson(const ZQVChatPersonModel& p) {
  return addFriendRun("UPDATE " + addFriendTable() +
                          " SET 'realName' = ?,'avatar' = ?,'mobile' = ?,'userType' = ?,'sex' = ?,'isImUser' = ?,"
                          "'status' = ?,'reason' = ?, 'isRead' = ?, 'modifTime' = ? WHERE userId = ?",
                      {p.realName, p.avatar, p.mobile, p.userType, p.sex, p.isImUser, p.addStatus, p.reason,
                       msgIsReadInPerson(p), ZQVCacheTime::currentTime(), p.userId});
}

// Returns the value for isRead: apply types 1 to 3 give "0" and are not counted as unread, while a
// type such as 0 or 4 gives "1".
std::string ZQVChatAddFriendDB::msgIsReadInPerson(const ZQVChatPersonModel& person) {
  const int type = ZQVChatManager::applyTypeWithPerson(person);
  return type >= 1 && type <= 3 ? "0" : "1";
}

bool ZQVChatAddFriendDB::maskAsRead(bool read) { return maskAsRead(read, std::nullopt); }

// Marks one person's row, or every row with a non-empty userId when no valid id is given. The mark
// is the reverse of the argument: true stores "0", which takes the row out of the unread count.
bool ZQVChatAddFriendDB::maskAsRead(bool read, const std::optional<std::string>& userId) {
  if (!createTableOrColumnWithAddFriendList()) return false;
  const std::string mark = read ? "0" : "1";
  const bool ok = userId && ZQVObjectUtil::isValidString(*userId)
                      ? addFriendRun("UPDATE " + addFriendTable() + " SET 'isRead' = ? WHERE userId = ?", {mark, *userId})
                      : addFriendRun("UPDATE " + addFriendTable() + " SET 'isRead' = ? WHERE userId <> ''", {mark});
  sendDelegateMsg();
  return ok;
}

// Each unread row holds "1", so the sum is their number: three unread and two read rows give 3.
long ZQVChatAddFriendDB::unreadMessagesCount() {
  if (!createTableOrColumnWithAddFriendList()) return 0;
  return static_cast<long>(
      ZQVCacheDB::integerDB(ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), "SELECT SUM(isRead) FROM " + addFriendTable() + " WHERE isRead = 1"));
}

// The stored text is parsed to seconds and turned into milliseconds, so 1.5 seconds would give
// 1500. No request and a time that cannot be parsed both give 0.
std::int64_t ZQVChatAddFriendDB::latestMessageTime() {
  auto latest = latestMessage();
  if (!latest) return 0;
  const auto seconds = ZQVCacheTime::dateFromString(latest->time);
  return seconds ? static_cast<std::int64_t>(*seconds * 1000) : 0;
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatAddFriendDB::latestMessage() {
  std::lock_guard lock(latestFriendLock());
  if (!createTableOrColumnWithAddFriendList()) return nullptr;
  auto found = addFriendQuery("SELECT * FROM " + addFriendTable() + " ORDER BY modifTime DESC, id DESC LIMIT 1", {});
  return found.empty() ? nullptr : found.front();
}

// Deletes every row with this id, not just the one loadGroupWithPersonID would return. The
// taken-in ids are untouched.
bool ZQVChatAddFriendDB::deletePersonWithPersonID(const std::string& userId) {
  if (!ZQVObjectUtil::isValidString(userId) || !createTableOrColumnWithAddFriendList()) return false;
  const bool ok = addFriendRun("DELETE FROM " + addFriendTable() + " WHERE userId = ?", {userId});
  sendDelegateMsg();
  return ok;
}

// Only the requests go; ids in the taken-in table stay, so wasRequestTakenIn still answers true
// for them.
bool ZQVChatAddFriendDB::deleteAllPersons() {
  if (!createTableOrColumnWithAddFriendList()) return false;
  const bool ok = addFriendRun("DELETE FROM " + addFriendTable(), {});
  sendDelegateMsg();
  return ok;
}

// Nothing means the table could not be made or read, which is not the same as a request that was
// never taken in.
std::optional<bool> ZQVChatAddFriendDB::wasRequestTakenIn(const std::string& requestId) {
  if (!createTakenRequestsTable()) return std::nullopt;
  return ZQVChatBaseDB::rowExists("SELECT COUNT(*) FROM " + takenRequestsTable() + " WHERE requestId = ?", {requestId});
}

bool ZQVChatAddFriendDB::rememberRequestTakenIn(const std::string& requestId) {
  if (requestId.empty() || !createTakenRequestsTable()) return false;
  // OR IGNORE makes a repeated id harmless: the existing row stays and the key conflict is no
  // error.
  return addFriendRun("INSERT OR IGNORE INTO " + takenRequestsTable() + " ('requestId') VALUES (?)", {requestId});
}
