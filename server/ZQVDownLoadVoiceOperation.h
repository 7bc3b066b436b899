#pragma once
#include <filesystem>
#include <string>

#include "server/SharedDatabase.h"

// The voice-download database "downloadvoice.db" in Documents, one shared connection.
class ZQVDownLoadVoiceOperation {
 public:
  static std::filesystem::path dbPath();
  static bool dbExists();
  static void copyDB();
  static SharedDatabase::Lock openDatabase();
  static void closeDatabase();
  static bool executeUpdateWithSqlString(const std::string& sql);
};
