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

// False when another connection held the file, so that a later call tries again.
bool makeIndex(SqlConnection& db, const SqlIndex& index, bool onlyMissing) {
  try {
    if (onlyMissing && indexThere(db, index.name)) return true;
    db.exec(index.createSql);
  } catch (const std::exception& error) {
    logSqlFailure(index.createSql, error);
    return !SqlConnection::failedBusy(error);
  }
  return true;
}

}  // namespace

SqlIndex SqlIndex::on(const std::string& table, const std::string& suffix, const std::string& columns) {
  const std::string name = table + suffix;
  return {name, "CREATE INDEX IF NOT EXISTS " + quoteSqlIdentifier(name) + " ON " + quoteSqlIdentifier(table) + " " + columns};
}

void makeTableIndexes(SqlConnection& db, const std::string& table, const std::vector<SqlIndex>& indexes,
                      bool tableMade) {
  const std::string task = "indexes of " + table;
  if (!tableMade && (db.done(task) || !db.tableExists(table))) return;
  bool tried = true;
  for (const auto& index : indexes) tried = makeIndex(db, index, !tableMade) && tried;
  if (tried) db.markDone(task);
}
