/*
 * Creates tables, columns and indexes through a SqlConnection and notes on it what need not be
 * tried again. makeTable and addTableColumn look at the file first and then go through
 * changeSchema, which remembers lasting refusals. makeTableIndexes remembers a settled set
 * instead; it belongs after makeTable, whose `made` result fits its tableMade argument.
 */
#include "server/SqlIndexes.h"

#include <SQLiteCpp/Statement.h>

#include "server/SqlConnection.h"
#include "server/SqlValue.h"

namespace {

bool indexThere(SqlConnection& db, const std::string& name) {
  auto look = db.run("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
  look->bind(1, name);
  return look->executeStep() && look->getColumn(0).getInt64() != 0;
}

// Whether the index is settled: made, there already, or refused by a file that never takes it.
// False when it failed for now, so that a later call tries again.
bool makeIndex(SqlConnection& db, const SqlIndex& index, bool onlyMissing) {
  try {
    if (onlyMissing && indexThere(db, index.name)) return true;
    db.exec(index.createSql);
  } catch (const std::exception& error) {
    logSqlFailure(index.createSql, error);
    return SqlConnection::failedForGood(error);
  }
  return true;
}

// Runs a schema change unless the file refused it for good before on this connection; false when
// it failed.
bool changeSchema(SqlConnection& db, const std::string& task, const std::string& sql) {
  const std::string refused = "refused: " + task;
  // Refusals alone are noted, not successes: the callers look at the file themselves, so a table
  // that vanished can be made again.
  if (db.done(refused)) return false;
  try {
    db.exec(sql);
    return true;
  } catch (const std::exception& error) {
    logSqlFailure(sql, error);
    if (SqlConnection::failedForGood(error)) db.markDone(refused);
    return false;
  }
}

bool columnThere(SqlConnection& db, const std::string& table, const std::string& column) {
  bool found = false;
  // COUNT(*) gives one row, so the callback stops there. A failed read leaves `found` false, the
  // same answer as a missing column.
  readSqlRows(db, "SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", {table, column},
              [&found](SQLite::Statement& count) {
                found = count.getColumn(0).getInt64() != 0;
                return false;
              });
  return found;
}

}  // namespace

SqlIndex SqlIndex::on(const std::string& table, const std::string& suffix, const std::string& columns) {
  const std::string name = table + suffix;
  return {name, "CREATE INDEX IF NOT EXISTS " + quoteSqlIdentifier(name) + " ON " + quoteSqlIdentifier(table) + " " + columns};
}

void makeTableIndexes(SqlConnection& db, const std::string& table, const std::vector<SqlIndex>& indexes,
                      bool tableMade) {
  const std::string task = "indexes of " + table;
  // A table just made skips the note, since one left from an earlier table of that name would keep
  // the new one without indexes.
  if (!tableMade && (db.done(task) || !db.tableExists(table))) return;
  bool tried = true;
  // makeIndex stands before `&& tried` so that the remaining indexes are still attempted after one
  // has failed.
  for (const auto& index : indexes) tried = makeIndex(db, index, !tableMade) && tried;
  if (tried) db.markDone(task);
}

bool makeTable(SqlConnection& db, const std::string& table, const std::string& createSql, bool* made) {
  if (made) *made = false;
  if (db.tableExists(table)) return true;
  if (!changeSchema(db, "table " + table, createSql)) return false;
  if (made) *made = true;
  return true;
}

bool addTableColumn(SqlConnection& db, const std::string& table, const std::string& column, const std::string& type) {
  if (columnThere(db, table, column)) return true;
  // A missing table also shows no columns, so this check keeps ALTER TABLE from running against
  // nothing.
  if (!db.tableExists(table)) return false;
  return changeSchema(db, "column " + column + " of " + table,
                      "ALTER TABLE " + quoteSqlIdentifier(table) + " ADD COLUMN " + quoteSqlIdentifier(column) + " " + type);
}
