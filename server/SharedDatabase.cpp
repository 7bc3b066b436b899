#include "server/SharedDatabase.h"

#include <SQLiteCpp/Database.h>

SharedDatabase::SharedDatabase(std::filesystem::path path) : path_(std::move(path)) {}
SharedDatabase::~SharedDatabase() = default;

SharedDatabase::Lock SharedDatabase::open() {
  std::unique_lock lock(mutex_);
  if (!db_) {
    try {
      db_ = std::make_unique<SQLite::Database>(path_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const std::exception&) {
      db_.reset();
    }
  }
  SQLite::Database* db = db_.get();
  return Lock(std::move(lock), db);
}

void SharedDatabase::close() {
  std::lock_guard lock(mutex_);
  db_.reset();
}

bool SharedDatabase::isOpen() {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}
