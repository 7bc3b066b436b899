/*
 * Opens the SQLite files of the cache folder and runs statements on them, reporting failures as
 * false, 0 or an empty result. A database name becomes a path and the path a connection, which the
 * operations taking a name or path drop when they return. Queries on an already open connection
 * leave its lifetime to the caller. What lasts between operations is a record of finished tasks
 * for each path, so schema work done through one connection is known to the next.
 */
#include "server/ZQVCacheDB.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <mutex>
#include <unordered_map>

#include "server/ServerHooks.h"
#include "server/SqlIndexes.h"
#include "server/ZQVCacheBase.h"
#include "sys/Text.h"

namespace fs = std::filesystem;

namespace {

bool run(const ZQVCacheDB::Connection& db, const std::string& sql, const SqlArgs& args) {
  return db && execSql(*db, sql, args);
}

}  // namespace

std::string ZQVCacheDB::userID() {
  auto id = signedInUserId();
  return id && !id->empty() ? *id : defaultUserID();
}

std::string ZQVCacheDB::defaultUserID() { return "0000000000"; }

// Worked out afresh at each call, so the name follows the signed-in user, while a connection
// opened earlier stays on the old user's file.
std::string ZQVCacheDB::userDBName() { return sys::md5Hex(userID()) + ".db"; }

// The answer is pasted into ALTER TABLE text, where a type cannot be bound; the fixed list keeps
// outside text out of the statement.
std::string ZQVCacheDB::getDataTypeWithSqlDataType(int code) {
  switch (code) {
    case 1: return "INTEGER";
    case 2: return "BOOL";
    case 3: return "DOUBLE";
    case 4: return "FLOAT";
    case 6: return "BLOB";
    default: return "TEXT";
  }
}

std::optional<fs::path> ZQVCacheDB::dbPathWithDBName(const std::string& name) {
  if (!ZQVCacheBase::cacheDirectoryExist()) return std::nullopt;
  return ZQVCacheBase::cachePath() / name;
}

ZQVCacheDB::Connection ZQVCacheDB::openDatabaseWithDBName(const std::string& name) {
  auto path = dbPathWithDBName(name);
  return path ? openDatabaseWithDBPath(*path) : nullptr;
}

namespace {
constexpr int kBusyTimeoutMs = 2000;

// A file's connections come and go with each operation: what one of them did to the file (its
// tables' indexes made, or tried on a file that cannot take them) counts for the program's run.
std::shared_ptr<SqlConnection::TasksDone> cacheFileTasksDone(const std::string& path) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<SqlConnection::TasksDone>> files;
  std::lock_guard lock(mutex);
  // The lookup inserts an empty pointer for a path not seen before, which the next line fills. The
  // key is the path's text, so another spelling of the same path would get its own record.
  auto& tasks = files[path];
  if (!tasks) tasks = std::make_shared<SqlConnection::TasksDone>();
  return tasks;
}
}  // namespace

ZQVCacheDB::Connection ZQVCacheDB::openDatabaseWithDBPath(const fs::path& path) {
  try {
    // The per-user files are opened per operation on whichever thread does it, so a reader on the
    // main loop and a writer on a queue meet: one waits a moment for the other instead of failing.
    return std::make_shared<SqlConnection>(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs,
                                           cacheFileTasksDone(path.string()));
  } catch (const std::exception&) {
    return nullptr;
  }
}

void ZQVCacheDB::closeDatabaseWithDB(Connection& db, ResultSet& resultSet) {
  // The result set goes first: it holds its own share of the connection, so resetting db alone
  // would leave the file open.
  resultSet.reset();
  db.reset();
}

bool ZQVCacheDB::executeUpdateDBName(const std::string& name, const std::string& sql, const SqlArgs& args) {
  return run(openDatabaseWithDBName(name), sql, args);
}

bool ZQVCacheDB::writeTransactionWithDBName(const std::string& name,
                                            const std::function<bool(SqlConnection&)>& work) {
  auto db = openDatabaseWithDBName(name);
  if (!db) return false;
  try {
    // The work must write through the connection it is given: this transaction holds the file's
    // write lock, so a second connection writing to the same file would wait out the busy timeout
    // and fail.
    SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!work(*db)) return false;  // rolled back as the transaction goes
    transaction.commit();
    return true;
  } catch (const std::exception& error) {
    logSqlFailure("write transaction on " + name, error);
    return false;
  }
}

ZQVCacheDB::ResultSet ZQVCacheDB::executeQueryDB(const Connection& db, const std::string& sql, const SqlArgs& args) {
  if (!db) return {};
  try {
    auto statement = db->run(sql);
    bindSqlArgs(*statement, args);
    // A share of the connection goes along, so the statement stays usable after the caller lets go
    // of its own.
    return ResultSet(db, std::move(statement));
  } catch (const std::exception& error) {
    logSqlFailure(sql, error);
    return {};
  }
}

bool ZQVCacheDB::eachRowDB(const Connection& db, const std::string& sql, const SqlArgs& args,
                           const std::function<bool(SQLite::Statement&)>& row) {
  return db && readSqlRows(*db, sql, args, row);
}

long long ZQVCacheDB::integerDB(const Connection& db, const std::string& sql, const SqlArgs& args) {
  long long value = 0;
  const bool read = eachRowDB(db, sql, args, [&value](SQLite::Statement& rows) {
    value = rows.getColumn(0).getInt64();
    return true;
  });
  // A reading that broke off half-way may already have set the value, so it is dropped for 0.
  return read ? value : 0;
}

bool ZQVCacheDB::createTableWithDBName(const std::string& name, const std::string& table, const std::string& sql) {
  auto db = openDatabaseWithDBName(name);
  return db && makeTable(*db, table, sql);
}

bool ZQVCacheDB::createTableWithIndexes(const std::string& name, const std::string& table, const std::string& sql,
                                        const std::vector<SqlIndex>& indexes) {
  auto db = openDatabaseWithDBName(name);
  if (!db) return false;
  bool made = false;
  if (!makeTable(*db, table, sql, &made)) return false;
  makeTableIndexes(*db, table, indexes, made);
  return true;
}

bool ZQVCacheDB::tableExistWithDBName(const std::string& name, const std::string& table) {
  auto path = dbPathWithDBName(name);
  return path && tableExistWithDBPath(*path, table);
}

bool ZQVCacheDB::tableExistWithDBPath(const fs::path& path, const std::string& table) {
  auto db = openDatabaseWithDBPath(path);
  return integerDB(db, "SELECT COUNT(*) FROM sqlite_master WHERE TYPE = 'table' AND NAME = ?", {table}) != 0;
}

bool ZQVCacheDB::columnExistWithDBPath(const fs::path& path, const std::string& table, const std::string& column) {
  if (!tableExistWithDBPath(path, table)) return false;
  auto db = openDatabaseWithDBPath(path);
  return integerDB(db, "SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?", {table, column}) != 0;
}

bool ZQVCacheDB::alterTableAddColumnWithDBPath(const fs::path& path, const std::string& table,
                                               const std::string& column, int dataType) {
  auto db = openDatabaseWithDBPath(path);
  return db && addTableColumn(*db, table, column, getDataTypeWithSqlDataType(dataType));
}

// Adds a column without first looking for it, unlike alterTableAddColumnWithDBPath; SQLite refuses
// a name the table already has.
bool ZQVCacheDB::alterColumnWithDBPath(const fs::path& path, const std::string& table, const std::string& column,
                                       int dataType) {
  if (!tableExistWithDBPath(path, table)) return false;
  const std::string sql = "ALTER TABLE " + quoteSqlIdentifier(table) + " ADD COLUMN " + quoteSqlIdentifier(column) +
                          " " + getDataTypeWithSqlDataType(dataType);
  return run(openDatabaseWithDBPath(path), sql, {});
}

bool ZQVCacheDB::clearCacheWithDBName(const std::string& name, const std::string& table, long maxCount,
                                      const std::optional<std::string>& sql) {
  if (!tableExistWithDBName(name, table)) return false;
  auto db = openDatabaseWithDBName(name);
  const std::string user = userID();
  const std::string quoted = quoteSqlIdentifier(table);
  const long long count = integerDB(db, "SELECT COUNT(*) FROM " + quoted + " WHERE userID = ?", {user});
  if (maxCount >= count) return true;
  if (sql) return run(db, *sql, {user});
  // The inner query picks the user's newest rows, and the lowest id among them is the cutoff below
  // which rows go. With ids 1 to 5 rising with insertTime and a maxCount of 2, it picks 5 and 4,
  // the cutoff is 4, and 1, 2 and 3 are deleted. The outer userID test spares other users' rows.
  return run(db,
             "DELETE FROM " + quoted + " WHERE userID = ? AND id < (SELECT MIN(id) FROM (SELECT id FROM " + quoted +
                 " WHERE userID = ? ORDER BY insertTime DESC LIMIT ?))",
             {user, user, static_cast<long long>(maxCount)});
}
