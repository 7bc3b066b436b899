#pragma once
#include <filesystem>
#include <string>

#include "server/SharedDatabase.h"

// The reference database "userinfodatabase.db" in Documents (classes, users, relations, grades,
// phases of studying, subjects), reached through one shared connection. Holding the Lock that
// openDatabase() returns keeps other threads off the connection.
class ZQVUserInfoOperation {
 public:
  static std::filesystem::path dbPath();
  static bool dbExists();
  static void copyDB();
  static SharedDatabase::Lock openDatabase();
  static void closeDatabase();
  static bool executeUpdateWithSqlString(const std::string& sql);
};
