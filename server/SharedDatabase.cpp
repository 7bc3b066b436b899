/*
 * Opens connections on first use and hands them out inside a Lock that carries the held mutex, so
 * a caller has the connection until its Lock goes. ResourceDatabase finds the SharedDatabase for
 * the current path, then opens, closes or runs SQL through it.
 */
#include "server/SharedDatabase.h"

#include <SQLiteCpp/Database.h>

#include "sys/Sandbox.h"

SharedDatabase::SharedDatabase(std::filesystem::path path) : path_(std::move(path)) {}
SharedDatabase::~SharedDatabase() = default;

SharedDatabase::Lock SharedDatabase::open() {
  std::unique_lock lock(mutex_);
  if (!db_) {
    try {
      db_ = std::make_unique<SqlConnection>(path_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const std::exception&) {
      db_.reset();
    }
  }
  // Null after a failed open; the returned Lock still holds the mutex until it is destroyed.
  SqlConnection* db = db_.get();
  return Lock(shared_from_this(), std::move(lock), db);
}

// The mutex is recursive, so a thread still holding a Lock gets in too, and that Lock's pointer is
// invalid afterwards: release it first.
void SharedDatabase::close() {
  std::lock_guard lock(mutex_);
  db_.reset();
}

bool SharedDatabase::isOpen() {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

ResourceDatabase::ResourceDatabase(std::string name) : name_(std::move(name)) {}

std::filesystem::path ResourceDatabase::dbPath() const { return sys::Sandbox::documents() / (name_ + ".db"); }

bool ResourceDatabase::dbExists() const {
  std::error_code ec;
  return std::filesystem::exists(dbPath(), ec);
}

void ResourceDatabase::copyDB() const {
  if (dbExists()) return;
  std::error_code ignored;
  std::filesystem::copy_file(sys::Sandbox::bundle() / (name_ + ".db"), dbPath(), ignored);
}

std::shared_ptr<SharedDatabase> ResourceDatabase::current() {
  std::lock_guard lock(mutex_);
  const auto path = dbPath();
  // When the sandbox path changes, a new object takes over; Locks already handed out keep the old
  // one alive.
  if (!shared_ || shared_->path() != path) shared_ = std::make_shared<SharedDatabase>(path);
  return shared_;
}

SharedDatabase::Lock ResourceDatabase::openDatabase() { return current()->open(); }
void ResourceDatabase::closeDatabase() { current()->close(); }

bool ResourceDatabase::executeUpdateWithSqlString(const std::string& sql) {
  auto shared = current();
  bool done = false;
  if (auto db = shared->open()) {
    try {
      db->exec(sql);
      done = true;
    } catch (const std::exception&) {
    }
  }
  // Runs after the if has released its Lock, and also when the statement threw.
  shared->close();
  return done;
}
