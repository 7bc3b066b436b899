/*
 * Shared helpers for small text tables: making them, reading rows as text, testing for a row, and
 * running work in a transaction or later on the main loop. The forms without a connection argument
 * open the user-info database for that one call and pass on to the forms that take one. Most
 * failures come back as an empty or null result instead of an exception.
 */
#include "accounts/ReferenceTable.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "server/SqlConnection.h"
#include "server/SqlIndexes.h"
#include "server/ZQVUserInfoOperation.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

bool createReferenceTable(const char* table, const char* createSql) {
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return false;
  return createTableIn(*db, table, createSql);
}

bool createTableIn(SqlConnection& db, const char* table, const char* createSql) {
  bool made = false;
  makeTable(db, table, createSql, &made);
  return made;
}

std::vector<TextRow> queryTextRows(SqlConnection& db, const std::string& sql, const SqlArgs& args) {
  std::vector<TextRow> rows;
  const bool read = readSqlRows(db, sql, args, [&rows](SQLite::Statement& query) {
    TextRow row;
    for (int i = 0; i < query.getColumnCount(); ++i) {
      const auto column = query.getColumn(i);
      // The row is a map, so two result columns of the same name leave only the later value; such
      // queries need aliases.
      row[query.getColumnName(i)] = column.isNull() ? std::string() : column.getString();
    }
    rows.push_back(std::move(row));
    return true;
  });
  // Rows read before a failure are dropped, so the caller gets the whole result or none. An empty
  // result alone does not tell a failure from no match.
  if (!read) rows.clear();
  return rows;
}

std::optional<bool> referenceRowExists(SqlConnection& db, const std::string& sql, const SqlArgs& args) {
  bool found = false;
  const bool read = readSqlRows(db, sql, args, [&found](SQLite::Statement& row) {
    found = row.getColumn(0).getInt64() != 0;
    return false;
  });
  if (!read) return std::nullopt;
  return found;
}

std::optional<bool> userInfoRowExists(const std::string& sql, const SqlArgs& args) {
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return std::nullopt;
  return referenceRowExists(*db, sql, args);
}

std::optional<TextRow> lastUserInfoRow(const std::string& sql, const std::string& value) {
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return std::nullopt;
  auto rows = queryTextRows(*db, sql, {value});
  if (rows.empty()) return std::nullopt;
  // Last in the order the statement returns, so the SQL's own ordering decides which row this is.
  return std::move(rows.back());
}

std::string columnText(const TextRow& row, const char* column) {
  const auto it = row.find(column);
  return it == row.end() ? std::string() : it->second;
}

// An exception from the work skips the commit, and the transaction's destructor rolls back while
// unwinding. A standard exception ends here, so the caller is not told of it.
void inTransaction(SqlConnection& db, const std::function<void()>& work) {
  try {
    SQLite::Transaction transaction(db);
    work();
    transaction.commit();
  } catch (const std::exception&) {
  }
}

void runOnMainLater(std::function<void()> work) {
  // An empty function is dropped here; calling one on the queue would throw.
  if (work) sys::mainQueue().async(std::move(work));
}

std::string jsonText(const sys::Json& value) {
  return value.is_string() ? value.get<std::string>() : sys::describe(value);
}
