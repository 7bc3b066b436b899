/*
 * Keeps group applications in one SQLite table and turns its rows into ZQVChatAddGroupsModel
 * objects and back. The loading, marking, counting and deleting methods first make sure the table
 * exists, then run SQL with bound arguments through ZQVCacheDB on the database that ZQVChatBaseDB
 * names at that moment. Batches enter through insertOrUpdateRecords, which looks up each applicant
 * and group and then picks updateRecord or insertRecord. Those two neither create the table nor
 * tell listeners; the batch, marking and deleting methods call sendDelegateMsg after their write,
 * whether or not it succeeded.
 */
#include "groups/ZQVChatAddGroupDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "sys/DateFormat.h"
#include "sys/MainLoop.h"

namespace add_group_db_detail {

std::string addGroupTable() { return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithAddGroups()); }

bool addGroupRun(const std::string& sql, const SqlArgs& args) {
  return ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), sql, args);
}

// Column names follow the spelling in CREATE TABLE ("userId", "groupId"). The SQL further down may
// write userID and groupID because SQLite matches column names without regard to case. The model's
// time comes from modifTime; isRead and insertTime are not copied into it.
std::shared_ptr<ZQVChatAddGroupsModel> readRecord(SQLite::Statement& row) {
  auto r = std::make_shared<ZQVChatAddGroupsModel>();
  r->recordID = ZQVChatBaseDB::columnText(row, "recordID");
  r->actionID = ZQVChatBaseDB::columnText(row, "actionID");
  r->userID = ZQVChatBaseDB::columnText(row, "userId");
  r->realName = ZQVChatBaseDB::columnText(row, "realName");
  r->avatar = ZQVChatBaseDB::columnText(row, "avatar");
  r->groupID = ZQVChatBaseDB::columnText(row, "groupId");
  r->groupName = ZQVChatBaseDB::columnText(row, "groupName");
  r->addStatus = ZQVChatBaseDB::columnText(row, "status");
  r->reason = ZQVChatBaseDB::columnText(row, "reason");
  r->allMsg = ZQVChatBaseDB::columnText(row, "allMsg");
  r->sendItsMe = ZQVChatBaseDB::columnText(row, "sendItsMe");
  r->time = ZQVChatBaseDB::columnText(row, "modifTime");
  return r;
}

std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> addGroupQuery(const std::string& sql, const SqlArgs& args) {
  std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> records;
  ZQVCacheDB::eachRowDB(ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), sql, args, [&records](SQLite::Statement& row) {
    records.push_back(readRecord(row));
    return true;
  });
  return records;
}

// Held by latestMessage for its whole table check and query, so two such lookups run one after the
// other. The other methods do not take it.
std::mutex& latestLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace add_group_db_detail

using namespace add_group_db_detail;

// The table methods are static; the instance is here to carry the listeners that sendDelegateMsg
// notifies.
ZQVChatAddGroupDB& ZQVChatAddGroupDB::instance() {
  static ZQVChatAddGroupDB shared;
  return shared;
}

void ZQVChatAddGroupDB::sendDelegateMsg() { instance().notifyInsertEnd(); }

// The table has no unique constraint on applicant and group, so one row per pair rests on
// checkRecordExistWithApply being asked before each insert. Times are stored as text, which is why
// sorting and comparing them depends on their format.
bool ZQVChatAddGroupDB::createTableOrColumnWithAddGroupList() {
  return ZQVChatBaseDB::createTable(
      ZQVChatBaseDB::tableNameWithAddGroups(),
      "CREATE TABLE IF NOT EXISTS " + addGroupTable() +
          " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'recordID' TEXT, 'actionID' TEXT, "
          "'userId' TEXT, 'realName' TEXT, 'avatar' TEXT, 'groupId' TEXT, 'groupName' TEXT, 'status' TEXT, "
          "'reason' TEXT, 'allMsg' TEXT, 'sendItsMe' TEXT, 'isRead' TEXT, 'insertTime' TEXT, 'modifTime' TEXT)");
}

std::optional<bool> ZQVChatAddGroupDB::checkRecordExistWithApply(const ZQVChatAddGroupsModel& record) {
  return ZQVChatBaseDB::rowExists("SELECT COUNT(*) FROM " + addGroupTable() + " WHERE userID = ? AND groupID = ?",
                                  {record.userID, record.groupID});
}

std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> ZQVChatAddGroupDB::loadAllRecord() {
  if (!createTableOrColumnWithAddGroupList()) return {};
  // The id settles the order of rows with the same modifTime: the one inserted later comes first.
  return addGroupQuery("SELECT * FROM " + addGroupTable() + " ORDER BY modifTime DESC, id DESC", {});
}

std::shared_ptr<ZQVChatAddGroupsModel> ZQVChatAddGroupDB::loadRecordWithRecordID(const std::string& recordId) {
  if (!ZQVObjectUtil::isValidString(recordId) || !createTableOrColumnWithAddGroupList()) return nullptr;
  auto records = addGroupQuery("SELECT * FROM " + addGroupTable() + " WHERE recordID = ? ORDER BY id LIMIT 1", {recordId});
  return records.empty() ? nullptr : records.front();
}

std::shared_ptr<ZQVChatAddGroupsModel> ZQVChatAddGroupDB::loadRecordWithUserID(const std::string& userId,
                                                                               const std::string& groupId) {
  if (!createTableOrColumnWithAddGroupList()) return nullptr;
  auto records =
      addGroupQuery("SELECT * FROM " + addGroupTable() + " WHERE userID = ? AND groupID = ? ORDER BY id LIMIT 1", {userId, groupId});
  return records.empty() ? nullptr : records.front();
}

// An empty batch returns false and tells nobody. A failed row does not stop the rest: if the
// second of three fails, the first and third are still written, the result is false and listeners
// hear once, after the loop. Null entries are skipped and do not affect the result.
bool ZQVChatAddGroupDB::insertOrUpdateRecords(const std::vector<std::shared_ptr<ZQVChatAddGroupsModel>>& records) {
  if (records.empty() || !createTableOrColumnWithAddGroupList()) return false;
  bool allWritten = true;
  for (const auto& record : records) {
    if (!record) continue;
    const auto stored = checkRecordExistWithApply(*record);
    // A row that could not be looked for is not written: taken for absent, an insert could make a
    // second row.
    const bool wrote = stored && (*stored ? updateRecord(*record) : insertRecord(*record));
    allWritten = allWritten && wrote;
  }
  sendDelegateMsg();
  return allWritten;
}

bool ZQVChatAddGroupDB::insertRecord(const ZQVChatAddGroupsModel& r) {
  // Read once, so a new row has equal insertTime and modifTime. The row starts unread.
  const std::string now = ZQVCacheTime::currentTime();
  return addGroupRun("INSERT INTO " + addGroupTable() +
                 " ('recordID','actionID','userID','realName','avatar','groupID','groupName','status','reason',"
                 "'allMsg','sendItsMe','isRead','insertTime','modifTime') VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {r.recordID, r.actionID, r.userID, r.realName, r.avatar, r.groupID, r.groupName, r.addStatus, r.reason,
              r.allMsg, r.sendItsMe, std::string("1"), now, now});
}

// Applicant and group select the row and are not rewritten. The arguments are bound by position:
// eleven SET values, then the two for WHERE. insertTime stays as it was, so the window in
// unreadMessagesCount runs from the first insert.
bool ZQVChatAddGroupDB::updateRecord(const ZQVChatAddGroupsModel& r) {
  return addGroupRun("UPDATE " + addGroupTable() +
                 " SET 'recordID' = ?,'actionID' = ?,'realName' = ?,'avatar' = ?,'groupName' = ?,'status' = ?,"
                 "'reason' = ?,'allMsg' = ?,'sendItsMe' = ?, 'isRead' = ?,'modifTime' = ? "
                 "WHERE userID = ? AND groupID = ?",
             {r.recordID, r.actionID, r.realName, r.avatar, r.groupName, r.addStatus, r.reason, r.allMsg, r.sendItsMe,
              msgIsReadInRecord(r), ZQVCacheTime::currentTime(), r.userID, r.groupID});
}

std::string ZQVChatAddGroupDB::msgIsReadInRecord(const ZQVChatAddGroupsModel& record) {
  const int type = ZQVChatManager::groupApplyType(record);
  return type >= 1 && type <= 3 ? "0" : "1";
}

bool ZQVChatAddGroupDB::maskAsRead(bool read) {
  if (!createTableOrColumnWithAddGroupList()) return false;
  // A recordID that is empty or NULL fails this condition, so such a row keeps its mark.
  const bool ok = addGroupRun("UPDATE " + addGroupTable() + " SET 'isRead' = ? WHERE recordID <> ''", {std::string(read ? "0" : "1")});
  sendDelegateMsg();
  return ok;
}

bool ZQVChatAddGroupDB::maskAsRead(bool read, const ZQVChatAddGroupsModel& record) {
  if (!createTableOrColumnWithAddGroupList()) return false;
  const bool ok = addGroupRun("UPDATE " + addGroupTable() + " SET 'isRead' = ? WHERE userID = ? AND groupID = ?",
                      {std::string(read ? "0" : "1"), record.userID, record.groupID});
  sendDelegateMsg();
  return ok;
}

long ZQVChatAddGroupDB::unreadMessagesCount() {
  if (!createTableOrColumnWithAddGroupList()) return 0;
  // The lower bound is 30 * 86400 = 2,592,000 seconds ago: a row inserted 29 days ago can count,
  // one from 31 days ago cannot. SQLite compares text here, which follows time order because the
  // format is zero-padded and runs from year to second; insertTime must be stored in the same
  // form.
  const std::string since = sys::formatDate(sys::now() - 30 * 86400.0, "yyyy-MM-dd HH:mm:ss");
  return static_cast<long>(ZQVCacheDB::integerDB(
      ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), "SELECT COUNT(*) FROM " + addGroupTable() + " WHERE isRead = '1' AND insertTime > ?", {since}));
}

std::int64_t ZQVChatAddGroupDB::latestMessageTime() {
  auto latest = latestMessage();
  if (!latest) return 0;
  // A time that cannot be parsed gives 0, the same as an empty table. Otherwise seconds become
  // milliseconds, so 1700000000 gives 1700000000000.
  const auto seconds = ZQVCacheTime::dateFromString(latest->time);
  return seconds ? static_cast<std::int64_t>(*seconds * 1000) : 0;
}

std::shared_ptr<ZQVChatAddGroupsModel> ZQVChatAddGroupDB::latestMessage() {
  std::lock_guard lock(latestLock());
  if (!createTableOrColumnWithAddGroupList()) return nullptr;
  auto records = addGroupQuery("SELECT * FROM " + addGroupTable() + " ORDER BY modifTime DESC, id DESC LIMIT 1", {});
  return records.empty() ? nullptr : records.front();
}

bool ZQVChatAddGroupDB::deletePersonWithRecordID(const std::string& recordId) {
  // An invalid id is refused before any SQL runs, and listeners are not told.
  if (!ZQVObjectUtil::isValidString(recordId) || !createTableOrColumnWithAddGroupList()) return false;
  const bool ok = addGroupRun("DELETE FROM " + addGroupTable() + " WHERE recordID = ?", {recordId});
  sendDelegateMsg();
  return ok;
}

bool ZQVChatAddGroupDB::deleteAllRecords() {
  if (!createTableOrColumnWithAddGroupList()) return false;
  const bool ok = addGroupRun("DELETE FROM " + addGroupTable(), {});
  sendDelegateMsg();
  return ok;
}
