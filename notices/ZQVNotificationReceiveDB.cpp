/*
 * Stores and reads the signed-in user's received notices, one table per user, along with a second
 * table of deleted notice ids. Most operations go through open(), which finds the user, takes the
 * shared connection, makes or upgrades the table and returns all of it as a Table that holds the
 * lock until it goes out of scope. Reads then pass through readNotices or unreadSum, with the
 * notice kind or class as a filter. Functions returning an optional tell a failed read from an
 * empty one; the plain ones fold both into an empty result.
 */
#include "notices/ZQVNotificationReceiveDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "foundation/ZQVCustomExtra.h"
#include "notices/NoticeUser.h"
#include "notices/ZQVNotificationColumns.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/ServerHooks.h"
#include "server/SqlIndexes.h"
#include "sys/MainLoop.h"

namespace notification_receive_detail {

using Db = ZQVNotificationDatabaseOperation;
using Notice = ZQVNotificationReceiveDB::Notice;
using Notices = ZQVNotificationReceiveDB::Notices;

// Takes the connection itself, so the public column functions work on their own as well as within
// create(), which already holds it.
void addColumn(const std::string& table, const char* column) {
  if (auto db = Db::openDatabase()) Db::addTextColumnIfMissing(*db, table, column);
}

// The signed-in user's table, opened and made ready, with the connection held for the whole
// operation.
struct Table {
  // Optional so that an empty Table can stand for "no user" without touching the database.
  std::optional<SharedDatabase::Lock> lock;  // held for the whole operation
  std::string name;                          // quoted for SQL text
  // Two things are checked: that a lock was taken, and that it carries an open connection.
  explicit operator bool() const { return lock && *lock; }
  // Valid only after the bool test succeeded, since it dereferences both levels unchecked.
  SqlConnection& db() const { return **lock; }
};

Table open() {
  auto userId = NoticeUser::current();
  // Without this check, an empty id would lead to a table named by the bare prefix.
  if (!userId || userId->empty()) return {};
  Table table{std::optional<SharedDatabase::Lock>(Db::openDatabase()), Db::userTable("NOTIFICATION_RECEIVE_", *userId)};
  if (!table) return {};
  // The connection is already held here, and create() and its column steps take it again. The lock
  // must therefore be one the same thread can take repeatedly, or this call would block itself.
  ZQVNotificationReceiveDB::create(ZQVNotificationReceiveDB::tableName());
  return table;
}

// The notices the query finds; nothing when the table cannot be opened or read.
std::optional<Notices> readNotices(const std::string& where, const SqlArgs& args, bool oldestFirst) {
  Notices notices;
  auto table = open();
  if (!table) return std::nullopt;
  const bool done = Db::query(table.db(), "SELECT * FROM " + table.name + " " + where, args, [&](SQLite::Statement& row) {
    if (oldestFirst) {
      // The query delivers newest first, so that LIMIT picks the latest rows. Inserting at the
      // front turns them round: 09:00, 08:00, 07:00 are returned as 07:00, 08:00, 09:00.
      notices.insert(notices.begin(), ZQVNotificationReceiveDB::resultSetToModel(row));
    } else {
      notices.push_back(ZQVNotificationReceiveDB::resultSetToModel(row));
    }
  });
  // Rows gathered before a failure are dropped, so a caller never takes part of a result for the
  // whole.
  if (!done) return std::nullopt;
  return notices;
}

// For callers that show a list: a failed read looks the same as no notices. Use readNotices where
// the difference matters.
Notices select(const std::string& where, const SqlArgs& args, bool oldestFirst) {
  return readNotices(where, args, oldestFirst).value_or(Notices());
}

Notice newest(const std::string& kind) {
  // In "LIMIT ?, ?" the first number is the rows to skip and the second the rows to return.
  // Ordering by sendTime compares text, which follows time because the format runs from year down
  // to second.
  auto notices = select("WHERE pushType = ? ORDER BY sendTime DESC LIMIT ?, ?", {kind, 0LL, 1LL}, false);
  return notices.empty() ? nullptr : notices.front();
}

// The start value counts rows, not pages: 20 skips the 20 newest notices of the kind. oldestFirst
// turns round only the rows of this page, not which rows are picked.
Notices page(const std::string& kind, long start, bool oldestFirst) {
  return select("WHERE pushType = ? ORDER BY sendTime DESC LIMIT ?, ?",
                {kind, static_cast<long long>(start), static_cast<long long>(ZQVNotificationReceiveDB::kPageSize)},
                oldestFirst);
}

// Wrapping the stored list in commas gives its first and last ids a comma on both sides as well.
// "12,345" becomes ",12,345,", where ",345," is found but ",34," is not. A row whose objectIds is
// NULL never matches, since joining text to NULL gives NULL.
Notices classPage(const std::string& kind, const std::string& classId, long start) {
  return select(
      "WHERE pushType = ? AND (',' || objectIds || ',') LIKE ? ESCAPE '\\' ORDER BY sendTime DESC LIMIT ?, ?",
      {kind, sqlCommaListElementPattern(classId), static_cast<long long>(start),
       static_cast<long long>(ZQVNotificationReceiveDB::kPageSize)},
      true);
}

// The filter must begin with WHERE, because a further AND is appended to it. TOTAL gives 0.0 when
// no row matches, where SUM would give NULL, hence the reading as double. The last condition
// repeats that of the "_unread" index, which lets SQLite use that index when the filter suits it.
long long unreadSum(const std::string& where, const SqlArgs& args) {
  long long sum = 0;
  auto table = open();
  if (!table) return 0;
  // Read rows add nothing, so only the unread ones are visited.
  Db::query(table.db(),
            "SELECT TOTAL(CAST(unreadCount AS INTEGER)) FROM " + table.name + " " + where +
                " AND unreadCount IS NOT NULL AND unreadCount != '0'",
            args, [&](SQLite::Statement& row) { sum = static_cast<long long>(row.getColumn(0).getDouble()); });
  return sum;
}

// sendTime is compared as text, so the cut-off has to be in the same format as the stored times.
long long recentSum(const std::string& kind) {
  return unreadSum("WHERE pushType = ? AND sendTime > ?", {kind, ZQVNotificationReceiveDB::thirtyDayCutOff()});
}

long long allSum(const std::string& kind) { return unreadSum("WHERE pushType = ?", {kind}); }

// The IS NULL test is needed because NULL <> '0' is not true in SQL. Of rows holding "1", "0" and
// NULL, the first and third are written. Age plays no part, so unread rows older than thirty days
// are cleared too.
bool markRead(const std::string& kind) {
  auto table = open();
  if (!table) return false;
  // Only the unread rows change: rewriting every read row made opening a long list cost its length.
  return execSql(table.db(),
                 "UPDATE " + table.name + " SET unreadCount = ? WHERE pushType = ? AND (unreadCount IS NULL OR unreadCount <> ?)",
                 {"0", kind, "0"});
}

}  // namespace notification_receive_detail

using namespace notification_receive_detail;

// The unquoted name, as create() expects it. SQL text needs the quoted form that Table::name
// holds.
std::string ZQVNotificationReceiveDB::tableName() {
  return "NOTIFICATION_RECEIVE_" + NoticeUser::current().value_or("");
}

// Safe to repeat, and open() does so before each operation. An existing table leaves the result
// false, so false alone does not mean failure.
bool ZQVNotificationReceiveDB::create(const std::string& table) {
  auto db = Db::openDatabase();
  if (!db) return false;
  const std::string quoted = quoteSqlIdentifier(table);
  bool made = false;
  if (Db::tableExists(*db, table)) {
    // The columns an older table gains, in the order they came.
    columnContentId(table);
    columnApplyStatus(table);
    columnObjectNames(table);
    columnObjectType(table);
    columnObjectIds(table);
    columnObjectCodes(table);
    columnReceiveUserName(table);
    columnteacherIds(table);
    columnImageThumb(table);
  } else {
    // A new table gets its columns from the full list, so it needs none of the additions above.
    makeTable(*db, table, notificationCreateSql(quoted, receivedNotificationColumns()), &made);
  }
  // Lists pick rows by kind and order them by time; the unread sums visit only unread rows. A table
  // made by an older version gains the indexes too.
  makeTableIndexes(*db, table,
                   {SqlIndex::on(table, "_pushType", "(pushType, sendTime)"), SqlIndex::on(table, "_notieId", "(notieId)"),
                    SqlIndex::on(table, "_unread", "(pushType, sendTime) WHERE unreadCount != '0'")},
                   made);
  return made;
}

void ZQVNotificationReceiveDB::columnContentId(const std::string& table) { addColumn(table, "contentId"); }
void ZQVNotificationReceiveDB::columnApplyStatus(const std::string& table) { addColumn(table, "applyStatus"); }
void ZQVNotificationReceiveDB::columnObjectNames(const std::string& table) { addColumn(table, "objectNames"); }
void ZQVNotificationReceiveDB::columnObjectType(const std::string& table) { addColumn(table, "objectType"); }
void ZQVNotificationReceiveDB::columnObjectIds(const std::string& table) { addColumn(table, "objectIds"); }
void ZQVNotificationReceiveDB::columnObjectCodes(const std::string& table) { addColumn(table, "objectCodes"); }
void ZQVNotificationReceiveDB::columnReceiveUserName(const std::string& table) { addColumn(table, "receiveUserName"); }
void ZQVNotificationReceiveDB::columnteacherIds(const std::string& table) { addColumn(table, "teacherIds"); }
void ZQVNotificationReceiveDB::columnImageThumb(const std::string& table) { addColumn(table, "imageThumb"); }

// Fields are matched by column name. That matters with SELECT *, because columns added to an older
// table stand at its end rather than in list order.
ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::resultSetToModel(SQLite::Statement& row) {
  auto notice = std::make_shared<ZQVNotificationModel>();
  readNotification(row, receivedNotificationColumns(), *notice);
  return notice;
}

// The caller's own notice is changed too: fillUp() sets an empty applyStatus to "0" before the row
// is written. This is a plain INSERT that does not look for a row with the same id, so check with
// readItem() first where repeats are possible.
bool ZQVNotificationReceiveDB::addItem(const Notice& notice) {
  if (!notice) return false;
  auto table = open();
  if (!table) return false;
  notice->fillUp();
  return insertNotification(table.db(), table.name, receivedNotificationColumns(), *notice);
}

// Writes the whole notice, not just what changed: a field left empty here empties its column.
// Start from a notice that was read from the table, then alter it.
bool ZQVNotificationReceiveDB::updateItem(const Notice& notice) {
  if (!notice) return false;
  auto table = open();
  if (!table) return false;
  notice->fillUp();
  return updateNotification(table.db(), table.name, receivedNotificationColumns(), *notice);
}

// Removes the row only. To have the id recognised later as deleted, rememberDeleted() must be
// called as well.
void ZQVNotificationReceiveDB::deleteItem(const std::string& notieId, const std::string&) {
  auto table = open();
  if (table) execSql(table.db(), "DELETE FROM " + table.name + " WHERE notieId = ?", {notieId});
}

namespace notification_receive_detail {
// The user's table of deleted ids, made when missing, with the connection held.
Table openDeleted() {
  auto userId = NoticeUser::current();
  if (!userId || userId->empty()) return {};
  // makeTable is given the plain name and the SQL text the quoted one. If the table cannot be
  // made, an empty Table is returned and the lock is released.
  Table table{std::optional<SharedDatabase::Lock>(Db::openDatabase()), Db::userTable("NOTIFICATION_DELETED_", *userId)};
  if (!table || !makeTable(table.db(), "NOTIFICATION_DELETED_" + *userId,
                           "CREATE TABLE IF NOT EXISTS " + table.name + " (notieId TEXT PRIMARY KEY)"))
    return {};
  return table;
}
}  // namespace notification_receive_detail

bool ZQVNotificationReceiveDB::rememberDeleted(const std::string& notieId) {
  auto table = openDeleted();
  // The id is the primary key, so remembering it a second time changes nothing.
  return table && execSql(table.db(), "INSERT OR IGNORE INTO " + table.name + " (notieId) VALUES (?)", {notieId});
}

// There are three answers: true, false, and nothing when the table could not be opened or read.
// Callers must not treat nothing as "not deleted".
std::optional<bool> ZQVNotificationReceiveDB::wasDeleted(const std::string& notieId) {
  auto table = openDeleted();
  if (!table) return std::nullopt;
  bool found = false;
  const bool read = Db::query(table.db(), "SELECT 1 FROM " + table.name + " WHERE notieId = ?", {notieId},
                              [&](SQLite::Statement&) { found = true; });
  if (!read) return std::nullopt;
  return found;
}

ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::getItem(const std::string& notieId, const std::string&) {
  // An unreadable table and an absent notice both give null here; readItem() keeps them apart.
  return readItem(notieId).value_or(nullptr);
}

std::optional<ZQVNotificationReceiveDB::Notice> ZQVNotificationReceiveDB::readItem(const std::string& notieId) {
  auto notices = readNotices("WHERE notieId = ?", {notieId}, false);
  if (!notices) return std::nullopt;
  // A null notice inside the optional means the read worked and found no such id. If several rows
  // share the id, the last one delivered is returned.
  return notices->empty() ? nullptr : notices->back();
}

ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::getNewItem() { return newest("1"); }
ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::getSysNewItem() { return newest("2"); }
ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::getHomeWorkNewItem() { return newest("4"); }
ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::getAddApplyNewItem() { return newest("7"); }
ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::getSchoolNewItem() { return newest("8"); }

// Looks at the row's own classId, unlike the class pages, which search the objectIds list.
ZQVNotificationReceiveDB::Notice ZQVNotificationReceiveDB::getNewItemClass(const std::string& classId) {
  auto notices = select("WHERE classId = ? ORDER BY sendTime DESC LIMIT ?, ?", {classId, 0LL, 1LL}, false);
  return notices.empty() ? nullptr : notices.front();
}

std::optional<std::string> ZQVNotificationReceiveDB::getNewItemNotieId() {
  auto userId = NoticeUser::current();
  // Opening here only tests that the database is available. This lock is released once the
  // condition is evaluated, and select() takes its own.
  if (!userId || userId->empty() || !Db::openDatabase()) return std::nullopt;
  auto notices = select("WHERE sendUserId != ? ORDER BY sendTime DESC LIMIT ?, ?", {*userId, 0LL, 1LL}, false);
  // "0" means no notice from someone else was found, and also covers a query that failed, because
  // select() returns an empty list for both.
  return notices.empty() ? "0" : notices.front()->notieId;
}

ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getArrayStartItem(long start) { return page("1", start, true); }
ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getArraySysinStartItem(long start) {
  return page("2", start, true);
}
ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getArrayHomeWork(long start) { return page("4", start, true); }
ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getArrayAllSchoolStartItem(long start) {
  return page("8", start, true);
}
ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getArrayAddClassApplyStartItem(long start) {
  // Applications stay newest first, while the other kinds' pages above are turned to oldest first.
  return page("7", start, false);
}

ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getArray(const std::string& classId, long start) {
  return classPage("1", classId, start);
}
ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getArrayHomeWorkClass(const std::string& classId,
                                                                                long start) {
  return classPage("4", classId, start);
}
ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::getAllSchoolArray(const std::string& classId, long start) {
  return classPage("8", classId, start);
}

ZQVNotificationReceiveDB::Notices ZQVNotificationReceiveDB::searchClass(const std::string& classId,
                                                                      const std::string& key) {
  const std::string pattern = sqlLikeContains(key);
  // The parentheses are needed: AND binds tighter than OR, so without them a title match from
  // another class would be returned. The pattern is bound twice, once per mark, and there is no
  // LIMIT, so all matches are returned.
  return select("WHERE classId = ? AND (content LIKE ? ESCAPE '\\' OR title LIKE ? ESCAPE '\\') ORDER BY sendTime DESC",
                {classId, pattern, pattern}, true);
}

// Kinds "1", "2" and "7" count only the last thirty days, while "4" and "8" count unread notices
// of any age.
long long ZQVNotificationReceiveDB::getClassNotificationCount() { return recentSum("1"); }
long long ZQVNotificationReceiveDB::getSysNotificationCount() { return recentSum("2"); }
long long ZQVNotificationReceiveDB::getHomeWorkNotificationCount() { return allSum("4"); }
long long ZQVNotificationReceiveDB::addClassApplyNotificationCount() { return recentSum("7"); }
long long ZQVNotificationReceiveDB::getAllSchoolNotificationCount() { return allSum("8"); }

bool ZQVNotificationReceiveDB::updateClassNotificationCount() { return markRead("1"); }
bool ZQVNotificationReceiveDB::updateSysNotificationCount() { return markRead("2"); }
bool ZQVNotificationReceiveDB::updateHomeWorkNotificationCount() { return markRead("4"); }
bool ZQVNotificationReceiveDB::updateClassApplyNotificationCount() { return markRead("7"); }
bool ZQVNotificationReceiveDB::updateAllSchoolNotificationCount() { return markRead("8"); }

std::string ZQVNotificationReceiveDB::getClassUnreadCount(const std::string& classId) {
  // Adds up unread rows of all kinds stored under this class id, so three rows holding "1" give
  // "3".
  return std::to_string(unreadSum("WHERE classId = ? AND sendTime > ?", {classId, thirtyDayCutOff()}));
}

int ZQVNotificationReceiveDB::tableCount(const std::string& classId) {
  auto table = open();
  if (!table) return 0;
  long long count = 0;
  Db::query(table.db(), "SELECT COUNT(*) FROM " + table.name + " WHERE classId = ?", {classId},
            [&](SQLite::Statement& row) { count = row.getColumn(0).getInt64(); });
  // Answers whether the class has any rows, not how many: five rows give 1. It is also 0 when the
  // table cannot be opened.
  return count != 0 ? 1 : 0;
}

std::string ZQVNotificationReceiveDB::thirtyDayCutOff() {
  // Thirty days are 30 × 86400 = 2592000 seconds, counted back from the present moment rather than
  // from midnight.
  return ZQVCustomExtra::getFirstRunTimeDate(sys::now() - 30.0 * 86400.0);
}
