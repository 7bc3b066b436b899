/*
 * Stores the signed-in user's sent notices in a table of their own and reads them back as models.
 * Adding, changing, deleting and reading all start with openSendTable, which finds the user, takes
 * the database lock and has the table made; the returned SendTable keeps that lock until the
 * operation ends. Creating, writing and reading share the list from sentNotificationColumns, so
 * they agree on the columns. Values are bound as parameters, and only the quoted table name is
 * joined into the SQL text.
 */
#include "notices/ZQVNotificationSendDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "notices/NoticeUser.h"
#include "notices/ZQVNotificationColumns.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/ServerHooks.h"

namespace notification_send_detail {

using Db = ZQVNotificationDatabaseOperation;

// Test it before calling db(), which dereferences both the optional and the lock inside it; a
// default-made one holds neither.
struct SendTable {
  std::optional<SharedDatabase::Lock> lock;  // held for the whole operation
  std::string name;                          // quoted for SQL text
  explicit operator bool() const { return lock && *lock; }
  SqlConnection& db() const { return **lock; }
};

// The lock is already held when create opens the database again, so this relies on one thread
// being able to take it twice.
SendTable openSendTable() {
  auto userId = NoticeUser::current();
  if (!userId || userId->empty()) return {};
  SendTable table{std::optional<SharedDatabase::Lock>(Db::openDatabase()), Db::userTable("NOTIFICATION_SEND_", *userId)};
  if (!table) return {};
  ZQVNotificationSendDB::create(ZQVNotificationSendDB::tableName());
  return table;
}

// The notices the query finds; nothing when the table cannot be opened or read.
std::optional<ZQVNotificationSendDB::Notices> readSent(const std::string& where, const SqlArgs& args) {
  ZQVNotificationSendDB::Notices notices;
  auto table = openSendTable();
  if (!table) return std::nullopt;
  const bool done = Db::query(table.db(), "SELECT * FROM " + table.name + " " + where, args, [&](SQLite::Statement& row) {
    auto notice = std::make_shared<ZQVNotificationSendModel>();
    readNotification(row, sentNotificationColumns(), *notice);
    notices.push_back(notice);
  });
  if (!done) return std::nullopt;
  return notices;
}

// Turns a failed read into an empty list. Code that must tell "failed" from "no rows" calls
// readSent itself, as readItem does.
ZQVNotificationSendDB::Notices selectSent(const std::string& where, const SqlArgs& args) {
  return readSent(where, args).value_or(ZQVNotificationSendDB::Notices());
}

}  // namespace notification_send_detail

using namespace notification_send_detail;

std::string ZQVNotificationSendDB::tableName() { return "NOTIFICATION_SEND_" + NoticeUser::current().value_or(""); }

bool ZQVNotificationSendDB::create(const std::string& table) {
  auto db = Db::openDatabase();
  if (!db || Db::tableExists(*db, table)) return false;
  return execSql(*db, notificationCreateSql(quoteSqlIdentifier(table), sentNotificationColumns()), {});
}

bool ZQVNotificationSendDB::addItem(const Notice& notice) {
  if (!notice) return false;
  auto table = openSendTable();
  if (!table) return false;
  notice->fillUp();
  return insertNotification(table.db(), table.name, sentNotificationColumns(), *notice);
}

bool ZQVNotificationSendDB::updateItem(const Notice& notice) {
  if (!notice) return false;
  auto table = openSendTable();
  if (!table) return false;
  notice->fillUp();
  return updateNotification(table.db(), table.name, sentNotificationColumns(), *notice);
}

void ZQVNotificationSendDB::deleteItem(const std::string& notieId) {
  auto table = openSendTable();
  if (table) execSql(table.db(), "DELETE FROM " + table.name + " WHERE notieId = ?", {notieId});
}

ZQVNotificationSendDB::Notice ZQVNotificationSendDB::getItem(const std::string& notieId) {
  return readItem(notieId).value_or(nullptr);
}

// Gives nullopt for a failed read, a filled optional holding null for no row, and otherwise the
// last row found. Callers therefore test the optional first and the pointer second.
std::optional<ZQVNotificationSendDB::Notice> ZQVNotificationSendDB::readItem(const std::string& notieId) {
  auto notices = readSent("WHERE notieId = ?", {notieId});
  if (!notices) return std::nullopt;
  return notices->empty() ? nullptr : notices->back();
}

ZQVNotificationSendDB::Notices ZQVNotificationSendDB::getArrayStartItem(long start) { return getArrayStartItem(start, 10); }

// The first bound number is the offset, the second the row count: start 20 with count 10 skips the
// 20 newest and returns up to 10 after them.
ZQVNotificationSendDB::Notices ZQVNotificationSendDB::getArrayStartItem(long start, long count) {
  return selectSent("ORDER BY sendTime DESC LIMIT ?, ?", {static_cast<long long>(start), static_cast<long long>(count)});
}

ZQVNotificationSendDB::Notices ZQVNotificationSendDB::searchKey(const std::string& key) {
  // One pattern is bound three times, once per LIKE; ESCAPE names the backslash as the character
  // that makes a wildcard literal.
  const std::string p = sqlLikeContains(key);
  return selectSent(
      "WHERE title LIKE ? ESCAPE '\\' OR content LIKE ? ESCAPE '\\' OR objectNames LIKE ? ESCAPE '\\' "
      "ORDER BY sendTime DESC",
      {p, p, p});
}

// Reduces the row count to a flag: 250 rows answer 1. A failed query leaves count at 0 and so
// answers 0.
int ZQVNotificationSendDB::tableCount() {
  auto table = openSendTable();
  if (!table) return 0;
  long long count = 0;
  Db::query(table.db(), "SELECT COUNT(*) FROM " + table.name, {},
            [&](SQLite::Statement& row) { count = row.getColumn(0).getInt64(); });
  return count != 0 ? 1 : 0;
}
