/*
 * Keeps summary rows of chat groups in a table named after the current notice user, inside the
 * group bulletin database. Row operations start at openGroupSessionTable, which gives up without a
 * user, makes the table if needed and returns the held lock together with the quoted table name.
 * readGroupSessions reports a failed read as nothing, which readItem passes on and the list calls
 * turn into an empty list.
 */
#include "notices/ZQVGRoupNoticeSessionDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "notices/NoticeUser.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/ServerHooks.h"
#include "server/SqlIndexes.h"
#include "server/SqlValue.h"

namespace group_session_detail {

using Helpers = ZQVNotificationDatabaseOperation;  // statement helpers over any open connection

struct GroupSessionTable {
  std::optional<SharedDatabase::Lock> lock;  // held for the whole operation
  std::string name;                          // quoted for SQL text
  // Two things can be absent: the optional when there is no user, and the lock's connection when
  // the database did not open. Test this before calling db(), which checks neither.
  explicit operator bool() const { return lock && *lock; }
  SqlConnection& db() const { return **lock; }
};

GroupSessionTable openGroupSessionTable() {
  auto userId = NoticeUser::current();
  // Without a user tableName() would still give the bare prefix "NOTIFICATION_GROUP_", so this
  // check must come before create.
  if (!userId || userId->empty()) return {};
  ZQVGRoupNoticeSessionDB::create(ZQVGRoupNoticeSessionDB::tableName());
  GroupSessionTable table{std::optional<SharedDatabase::Lock>(ZQVGroupNoticeDatabaseOperation::openDatabase()),
                          quoteSqlIdentifier(ZQVGRoupNoticeSessionDB::tableName())};
  if (!table) return {};
  return table;
}

// The rows the query finds; nothing when the table cannot be opened or read.
std::optional<ZQVGRoupNoticeSessionDB::Sessions> readGroupSessions(const std::string& where, const SqlArgs& args) {
  ZQVGRoupNoticeSessionDB::Sessions sessions;
  auto table = openGroupSessionTable();
  if (!table) return std::nullopt;
  const bool done = Helpers::query(table.db(), "SELECT * FROM " + table.name + " " + where, args, [&](SQLite::Statement& row) {
    // Only the four summary columns are filled; the model's other fields, such as noticeid and
    // title, stay empty.
    auto session = std::make_shared<ZQVGroupNoticeModel>();
    session->groupid = Helpers::text(row, "groupid");
    session->groupName = Helpers::text(row, "groupName");
    session->unreadCount = Helpers::text(row, "unreadCount");
    session->sendTime = Helpers::text(row, "sendTime");
    sessions.push_back(session);
  });
  if (!done) return std::nullopt;
  return sessions;
}

ZQVGRoupNoticeSessionDB::Sessions selectGroupSessions(const std::string& where, const SqlArgs& args) {
  return readGroupSessions(where, args).value_or(ZQVGRoupNoticeSessionDB::Sessions());
}

}  // namespace group_session_detail

using namespace group_session_detail;

std::string ZQVGRoupNoticeSessionDB::tableName() { return "NOTIFICATION_GROUP_" + NoticeUser::current().value_or(""); }

bool ZQVGRoupNoticeSessionDB::create(const std::string& table) {
  auto db = ZQVGroupNoticeDatabaseOperation::openDatabase();
  if (!db) return false;
  bool made = false;
  makeTable(*db, table,
            "CREATE TABLE " + quoteSqlIdentifier(table) + " (groupid text,groupName text,unreadCount text,sendTime text)",
            &made);
  return made;
}

// The table has no unique key, so a second add for the same group leaves two rows, and
// countSession would then count both.
bool ZQVGRoupNoticeSessionDB::addItem(const Session& session) {
  if (!session) return false;
  auto table = openGroupSessionTable();
  if (!table) return false;
  // The values follow this statement's own column list, where sendTime comes before unreadCount,
  // unlike in the table's definition. Change both lists together.
  return execSql(table.db(), "INSERT INTO " + table.name + " (groupid,groupName,sendTime,unreadCount) VALUES (?,?,?,?)",
                 {session->groupid, session->groupName, session->sendTime, session->unreadCount});
}

// Changes every row of the group and inserts nothing, so a group without a row stays without one.
bool ZQVGRoupNoticeSessionDB::updateItem(const Session& session) {
  if (!session) return false;
  auto table = openGroupSessionTable();
  if (!table) return false;
  return execSql(table.db(), "UPDATE " + table.name + " SET groupName = ?,sendTime = ?,unreadCount = ? WHERE groupid = ?",
                 {session->groupName, session->sendTime, session->unreadCount, session->groupid});
}

void ZQVGRoupNoticeSessionDB::deleteItem(const std::string& groupid) {
  auto table = openGroupSessionTable();
  if (!table) return;
  execSql(table.db(), "DELETE FROM " + table.name + " WHERE groupid = ?", {groupid});
}

ZQVGRoupNoticeSessionDB::Session ZQVGRoupNoticeSessionDB::getItem(const std::string& groupid) {
  return readItem(groupid).value_or(nullptr);
}

std::optional<ZQVGRoupNoticeSessionDB::Session> ZQVGRoupNoticeSessionDB::readItem(const std::string& groupid) {
  auto rows = readGroupSessions("WHERE groupid = ?", {groupid});
  if (!rows) return std::nullopt;
  // A held null means that the read worked and found no row, unlike the empty optional above.
  return rows->empty() ? nullptr : rows->back();
}

ZQVGRoupNoticeSessionDB::Sessions ZQVGRoupNoticeSessionDB::getArray() {
  // Text order is time order here as long as sendTime has the fixed-width form "yyyy-MM-dd
  // HH:mm:ss".
  return selectGroupSessions("ORDER BY sendTime DESC", {});
}

ZQVGRoupNoticeSessionDB::Sessions ZQVGRoupNoticeSessionDB::searchKey(const std::string& key) {
  // SQLite receives a single backslash as the escape character, which lets a % or _ in the key
  // match as itself.
  return selectGroupSessions("WHERE groupName LIKE ? ESCAPE '\\' ORDER BY sendTime DESC", {sqlLikeContains(key)});
}

long long ZQVGRoupNoticeSessionDB::countSession() {
  auto table = openGroupSessionTable();
  if (!table) return 0;
  long long sum = 0;
  // TOTAL gives 0.0 over no rows, where SUM would give NULL, and its result is a floating-point
  // number, hence getDouble. Counts "2", "" and "5" add up to 7. A failed query leaves the sum at
  // 0.
  Helpers::query(table.db(), "SELECT TOTAL(CAST(unreadCount AS INTEGER)) FROM " + table.name, {},
                 [&](SQLite::Statement& row) { sum = static_cast<long long>(row.getColumn(0).getDouble()); });
  return sum;
}
