#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "sys/DebugLog.h"

namespace SQLite {
class Database;
}  // namespace SQLite

// Counts the CREATE INDEX statements the app's connections start while it lives (each is written
// to the debug log as it starts, tried or not), or those that start with another text.
class IndexTries {
 public:
  IndexTries() : IndexTries("CREATE INDEX") {}
  explicit IndexTries(const std::string& start);
  ~IndexTries();
  IndexTries(const IndexTries&) = delete;
  IndexTries& operator=(const IndexTries&) = delete;

  // Those started since the last call.
  int take();

 private:
  struct State {
    std::mutex mutex;
    int count = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  sys::DebugLogSink previous_;
};

// A file that cannot take a new index, made so on the app's own connection to it: for good (the
// index is tried once on the connection), or for now (tried at every use).
struct UnwritableFile {
  const char* file;
  const char* pragma;
  bool forGood;
};
inline constexpr UnwritableFile kUnwritableFiles[] = {
    {"read-only", "PRAGMA query_only = 1", true},
    {"full", "PRAGMA max_page_count = 1", false},  // never below the pages it has: it stays as it is
};

// Makes a database file read-only for every connection opened on it afterwards, whoever runs the
// test: its header names a write version SQLite does not know, so it reads the file and writes
// nothing to it. The file must be closed by every connection.
void markReadOnly(const std::filesystem::path& file);

// Drops the indexes made for a table, and their pages, as a table made before it had them; how
// many there were.
int dropIndexesOf(SQLite::Database& db, const std::string& table);
