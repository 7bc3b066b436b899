#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/SharedDatabase.h"
#include "server/SqlValue.h"

namespace SQLite {
class Statement;
}

// Owner of Documents/notificationdatabase.db: one connection kept open for the process and shared
// by the received-notice, sent-notice and activity tables. Holding the Lock that openDatabase()
// gives is holding the connection: a table operation keeps it for its whole length, so the pull's
// queue and the main loop never interleave on a table.
class ZQVNotificationDatabaseOperation {
 public:
  static std::filesystem::path dbPath();
  static bool dbExists();
  // Copies a bundled file when there is none yet; nothing calls it (the file starts empty).
  static void copyDB();
  // The shared connection (the file is created by the first open); empty when it cannot be opened.
  static SharedDatabase::Lock openDatabase();
  static void closeDatabase();
  static bool executeUpdateWithSqlString(const std::string& sql);

  // Helpers of the table classes over an open connection.
  static bool tableExists(SqlConnection& db, const std::string& table);
  static bool columnExists(SqlConnection& db, const std::string& table, const std::string& column);
  // Adds a text column to a table that lacks it ("ALTER TABLE ... ADD COLUMN ... text").
  static void addTextColumnIfMissing(SqlConnection& db, const std::string& table, const std::string& column);
  // Runs a query and hands each row to `row`; false when the statement failed.
  static bool query(SqlConnection& db, const std::string& sql, const SqlArgs& args,
                    const std::function<void(SQLite::Statement&)>& row);
  // A text column of the current row by name; "" for a NULL or a missing column.
  static std::string text(SQLite::Statement& row, const char* column);
  // The per-user table name "<prefix><userId>", quoted for SQL text.
  static std::string userTable(const std::string& prefix, const std::string& userId);
};
