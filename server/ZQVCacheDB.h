#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/SqlConnection.h"
#include "server/SqlIndexes.h"
#include "server/SqlValue.h"

namespace SQLite {
class Statement;
}  // namespace SQLite

// The cache databases in the cache folder. Every operation opens its own connection and closes it
// before returning (a query's caller closes), so threads never share one. Every value goes in as a
// bound "?" argument; table and column names are quoted identifiers.
class ZQVCacheDB {
 public:
  using Connection = std::shared_ptr<SqlConnection>;
  // A query's statement, ready to step through its rows: the connection's kept statement of that
  // text, handed back when the result set goes. It keeps its connection open while it lives.
  class ResultSet {
   public:
    ResultSet() = default;
    ResultSet(Connection db, SqlConnection::Run run) : db_(std::move(db)), run_(std::move(run)) {}
    explicit operator bool() const { return static_cast<bool>(run_); }
    SQLite::Statement* operator->() const { return run_.operator->(); }
    SQLite::Statement& operator*() const { return *run_; }
    void reset() {
      run_.reset();
      db_.reset();
    }

   private:
    Connection db_;
    SqlConnection::Run run_;  // declared after the connection: handed back before it closes
  };

  // The signed-in user's id, or defaultUserID() when there is none or it is empty.
  static std::string userID();
  static std::string defaultUserID();
  // "<md5 of userID()>.db": the per-user database of the chat, contact and group tables.
  static std::string userDBName();
  // 1 INTEGER, 2 BOOL, 3 DOUBLE, 4 FLOAT, 5 TEXT, 6 BLOB, anything else TEXT.
  static std::string getDataTypeWithSqlDataType(int code);

  // The path of `name` in the cache folder (made when missing); nothing when it cannot be made.
  static std::optional<std::filesystem::path> dbPathWithDBName(const std::string& name);
  static Connection openDatabaseWithDBName(const std::string& name);
  static Connection openDatabaseWithDBPath(const std::filesystem::path& path);
  static void closeDatabaseWithDB(Connection& db, ResultSet& resultSet);

  // Runs one statement with its arguments; false when it failed or the database cannot be opened.
  static bool executeUpdateDBName(const std::string& name, const std::string& sql, const SqlArgs& args = {});
  // Runs `work` as one write transaction on the database `name`. The write lock is taken before the
  // first statement (BEGIN IMMEDIATE), so a writer on another connection is waited for, up to the
  // busy timeout, instead of refusing the change half-way. False, with nothing of it kept, when the
  // lock cannot be had, `work` answers false, or the commit fails; nothing thrown gets out.
  static bool writeTransactionWithDBName(const std::string& name, const std::function<bool(SqlConnection&)>& work);
  // The statement ready to step through its rows; nothing without a connection or when it fails.
  // Stepping can throw (a damaged file): eachRowDB and integerDB catch it for their caller.
  static ResultSet executeQueryDB(const Connection& db, const std::string& sql, const SqlArgs& args = {});
  // Hands each row of the query to `row` until the rows end or it answers false; false without a
  // connection or when the reading failed (logged), the rows read till then handed on.
  static bool eachRowDB(const Connection& db, const std::string& sql, const SqlArgs& args,
                        const std::function<bool(SQLite::Statement&)>& row);
  // The first column of the query's last row as an integer ("SELECT COUNT(*) ..."); 0 without
  // rows, without a connection or when the reading failed.
  static long long integerDB(const Connection& db, const std::string& sql, const SqlArgs& args = {});

  // True when the table exists already; otherwise runs `sql` and answers whether it worked. A file
  // that refused it (read-only, full) is not asked again while the app runs (see makeTable).
  static bool createTableWithDBName(const std::string& name, const std::string& table, const std::string& sql);
  // The same, and the table's indexes made: with the table, or those an older table lacks, looked
  // for once a program's run (see makeTableIndexes). Whether the table is there.
  static bool createTableWithIndexes(const std::string& name, const std::string& table, const std::string& sql,
                                     const std::vector<SqlIndex>& indexes);
  static bool tableExistWithDBName(const std::string& name, const std::string& table);
  static bool tableExistWithDBPath(const std::filesystem::path& path, const std::string& table);
  // Whether the table has a column of exactly that name.
  static bool columnExistWithDBPath(const std::filesystem::path& path, const std::string& table,
                                    const std::string& column);
  // Adds the column when the table lacks it; whether the table has it. A file that refused it is
  // not asked again while the app runs (see addTableColumn).
  static bool alterTableAddColumnWithDBPath(const std::filesystem::path& path, const std::string& table,
                                            const std::string& column, int dataType);
  static bool alterColumnWithDBPath(const std::filesystem::path& path, const std::string& table,
                                    const std::string& column, int dataType);

  // Keeps the current user's `maxCount` newest rows (by insertTime) of the table. `sql`, when
  // given, replaces the default delete and gets userID() as its one argument.
  static bool clearCacheWithDBName(const std::string& name, const std::string& table, long maxCount,
                                   const std::optional<std::string>& sql = std::nullopt);
};
