#include "support/sql/IndexTries.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>
#include <vector>

IndexTries::IndexTries(const std::string& start) {
  previous_ = sys::setDebugLogSink([state = state_, start = "SQL: " + start](const std::string& line) {
    if (line.rfind(start, 0) != 0) return;
    std::lock_guard lock(state->mutex);
    ++state->count;
  });
}

IndexTries::~IndexTries() { sys::setDebugLogSink(previous_); }

int IndexTries::take() {
  std::lock_guard lock(state_->mutex);
  const int count = state_->count;
  state_->count = 0;
  return count;
}

void markReadOnly(const std::filesystem::path& file) {
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  bytes.seekp(18);  // the file format's write version: 1 or 2 are the ones SQLite writes
  bytes.put(static_cast<char>(3));
}

int dropIndexesOf(SQLite::Database& db, const std::string& table) {
  std::vector<std::string> names;
  SQLite::Statement made(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
  made.bind(1, table);
  while (made.executeStep()) names.push_back(made.getColumn(0).getString());
  made.reset();
  for (const auto& name : names) db.exec("DROP INDEX \"" + name + "\"");
  db.exec("VACUUM");  // their pages go too: a file held to its size has no room for them
  return static_cast<int>(names.size());
}
