/*
 * Gives the notice tables one way to reach their shared database file and a few helpers for
 * working on it. The connection calls go straight to the opener bound to this database's name. The
 * helpers take a connection the caller already holds, so a table class opens once, keeps the lock,
 * and passes the connection along.
 */
#include "notices/ZQVNotificationDatabaseOperation.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "server/SqlIndexes.h"

namespace notification_database_detail {
constexpr char kDatabaseName[] = "notificationdatabase";
using Opener = ResourceDatabaseOpener<kDatabaseName>;
}  // namespace notification_database_detail

using notification_database_detail::Opener;

std::filesystem::path ZQVNotificationDatabaseOperation::dbPath() { return Opener::dbPath(); }
bool ZQVNotificationDatabaseOperation::dbExists() { return Opener::dbExists(); }
void ZQVNotificationDatabaseOperation::copyDB() { Opener::copyDB(); }
SharedDatabase::Lock ZQVNotificationDatabaseOperation::openDatabase() { return Opener::openDatabase(); }
void ZQVNotificationDatabaseOperation::closeDatabase() { Opener::closeDatabase(); }
bool ZQVNotificationDatabaseOperation::executeUpdateWithSqlString(const std::string& sql) {
  return Opener::executeUpdateWithSqlString(sql);
}

bool ZQVNotificationDatabaseOperation::tableExists(SqlConnection& db, const std::string& table) {
  return db.tableExists(table);
}

bool ZQVNotificationDatabaseOperation::columnExists(SqlConnection& db, const std::string& table,
                                                    const std::string& column) {
  bool found = false;
  query(db, "SELECT name FROM pragma_table_info(?)", {table}, [&](SQLite::Statement& row) {
    if (row.getColumn(0).getString() == column) found = true;
  });
  return found;
}

void ZQVNotificationDatabaseOperation::addTextColumnIfMissing(SqlConnection& db, const std::string& table,
                                                              const std::string& column) {
  addTableColumn(db, table, column, "text");
}

bool ZQVNotificationDatabaseOperation::query(SqlConnection& db, const std::string& sql, const SqlArgs& args,
                                             const std::function<void(SQLite::Statement&)>& row) {
  return readSqlRows(db, sql, args, [&row](SQLite::Statement& statement) {
    row(statement);
    // The caller's row function returns nothing, so a fixed true is returned for it after each
    // row.
    return true;
  });
}

std::string ZQVNotificationDatabaseOperation::text(SQLite::Statement& row, const char* column) {
  // SQLiteCpp throws when the result has no column of that name. Catching it lets rows from a
  // table without the column still be read.
  try {
    const int index = row.getColumnIndex(column);
    auto value = row.getColumn(index);
    return value.isNull() ? "" : value.getString();
  } catch (const std::exception&) {
    return "";
  }
}

std::string ZQVNotificationDatabaseOperation::userTable(const std::string& prefix, const std::string& userId) {
  // Prefix and id are joined before quoting so that they form one identifier. Where the unquoted
  // name is needed, as in tableExists, this result must not be used.
  return quoteSqlIdentifier(prefix + userId);
}
