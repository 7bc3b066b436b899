/*
 * Reads and writes per-class summary rows for the signed-in user. Every operation opens the table
 * through openSessionTable, which yields an empty SessionTable without a user or a connection and
 * otherwise holds the database lock until the operation returns. Listing, searching and single
 * look-ups share selectSessions, while both unread sums share sessionSum; the callers supply just
 * the WHERE or ORDER BY text and its bound values.
 */
#include "notices/ZQVNotificationSessionDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "notices/NoticeUser.h"
#include "notices/ZQVNotificationBaseModel.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/ServerHooks.h"
#include "server/SqlIndexes.h"

namespace notification_session_detail {

using Db = ZQVNotificationDatabaseOperation;

struct SessionTable {
  std::optional<SharedDatabase::Lock> lock;  // held for the whole operation
  std::string name;                          // quoted for SQL text
  explicit operator bool() const { return lock && *lock; }
  SqlConnection& db() const { return **lock; }
};

// The raw name goes to makeTable and the quoted one into the SQL. IF NOT EXISTS lets this run
// before every operation without touching rows already there.
SessionTable openSessionTable() {
  auto userId = NoticeUser::current();
  if (!userId || userId->empty()) return {};
  SessionTable table{std::optional<SharedDatabase::Lock>(Db::openDatabase()), Db::userTable("NOTIFICATION_CLASS_", *userId)};
  if (!table) return {};
  makeTable(table.db(), "NOTIFICATION_CLASS_" + *userId,
            "CREATE TABLE IF NOT EXISTS " + table.name +
                " (loginUserId text,classId text,className text,unreadCount text,modifTime text)");
  return table;
}

// Returns an empty list both when the table cannot be opened and when no row matches. The columns
// are read by name, so their order in the table does not matter.
ZQVNotificationSessionDB::Sessions selectSessions(const std::string& where, const SqlArgs& args) {
  ZQVNotificationSessionDB::Sessions sessions;
  auto table = openSessionTable();
  if (!table) return sessions;
  Db::query(table.db(), "SELECT * FROM " + table.name + " " + where, args, [&](SQLite::Statement& row) {
    auto session = std::make_shared<ZQVNotificationBaseModel>();
    session->loginUserId = Db::text(row, "loginUserId");
    session->classId = Db::text(row, "classId");
    session->className = Db::text(row, "className");
    session->unreadCount = Db::text(row, "unreadCount");
    session->modifTime = Db::text(row, "modifTime");
    sessions.push_back(session);
  });
  return sessions;
}

// unreadCount is stored as text, hence the cast: "3", "" and "4" add up as 3 + 0 + 4 = 7. TOTAL
// gives 0.0 where SUM would give NULL for no rows, and its result is a floating-point number,
// hence getDouble.
long long sessionSum(const std::string& where, const SqlArgs& args) {
  auto table = openSessionTable();
  if (!table) return 0;
  long long sum = 0;
  Db::query(table.db(), "SELECT TOTAL(CAST(unreadCount AS INTEGER)) FROM " + table.name + " " + where, args,
            [&](SQLite::Statement& row) { sum = static_cast<long long>(row.getColumn(0).getDouble()); });
  return sum;
}

}  // namespace notification_session_detail

using namespace notification_session_detail;

// A plain insert: the table has no unique key, so a second call for the same class adds a second
// row, which the sums count too.
bool ZQVNotificationSessionDB::addItem(const Session& s) {
  if (!s) return false;
  auto table = openSessionTable();
  if (!table) return false;
  s->fillUp();
  return execSql(table.db(),
                 "INSERT INTO " + table.name +
                     " (loginUserId,classId,className,unreadCount,modifTime) VALUES (?,?,?,?,?)",
                 {s->loginUserId, s->classId, s->className, s->unreadCount, s->modifTime});
}

// classId picks the rows and is bound last, after the four new values, because the question marks
// are filled in order.
bool ZQVNotificationSessionDB::updateItem(const Session& s) {
  if (!s) return false;
  auto table = openSessionTable();
  if (!table) return false;
  return execSql(table.db(),
                 "UPDATE " + table.name +
                     " SET loginUserId = ?, className = ?, unreadCount = ?, modifTime = ? WHERE classId = ?",
                 {s->loginUserId, s->className, s->unreadCount, s->modifTime, s->classId});
}

void ZQVNotificationSessionDB::deleteItem(const std::string& classId) {
  auto table = openSessionTable();
  if (table) execSql(table.db(), "DELETE FROM " + table.name + " WHERE classId = ?", {classId});
}

// Should a class have several rows, the last one the query returns is used.
ZQVNotificationSessionDB::Session ZQVNotificationSessionDB::getItem(const std::string& classId) {
  auto sessions = selectSessions("WHERE classId = ?", {classId});
  return sessions.empty() ? nullptr : sessions.back();
}

// modifTime is text and compares character by character, so newest first holds for fixed-width
// times that run from year down to second.
ZQVNotificationSessionDB::Sessions ZQVNotificationSessionDB::getArray() { return selectSessions("ORDER BY modifTime DESC", {}); }

ZQVNotificationSessionDB::Sessions ZQVNotificationSessionDB::searchKey(const std::string& key) {
  return selectSessions("WHERE className LIKE ? ESCAPE '\\' ORDER BY modifTime DESC", {sqlLikeContains(key)});
}

long long ZQVNotificationSessionDB::unreadCount() { return sessionSum("", {}); }

// A row whose classId is NULL is left out as well, since SQL does not count NULL != value as true.
long long ZQVNotificationSessionDB::unreadCountWithoutSystem() {
  return sessionSum("WHERE classId != ?", {ZQVNotificationBaseModel::kSystemClassId});
}
