#pragma once
#include <filesystem>
#include <memory>
#include <mutex>

namespace SQLite {
class Database;
}

// One database connection kept open for the whole process and shared by the main thread and
// background queues. Whoever holds a Lock owns the connection; other threads wait for it.
class SharedDatabase {
 public:
  class Lock {
   public:
    explicit operator bool() const { return db_ != nullptr; }
    SQLite::Database* operator->() const { return db_; }
    SQLite::Database& operator*() const { return *db_; }
    SQLite::Database* get() const { return db_; }

   private:
    friend class SharedDatabase;
    Lock(std::unique_lock<std::recursive_mutex> lock, SQLite::Database* db) : lock_(std::move(lock)), db_(db) {}
    std::unique_lock<std::recursive_mutex> lock_;
    SQLite::Database* db_;
  };

  explicit SharedDatabase(std::filesystem::path path);
  ~SharedDatabase();

  const std::filesystem::path& path() const { return path_; }
  // The open connection (made, and the file created empty, on first use); an empty Lock when the
  // file cannot be opened, and the next call tries again.
  Lock open();
  // Closes the connection; the next open() opens it afresh.
  void close();
  bool isOpen();

 private:
  std::filesystem::path path_;
  std::recursive_mutex mutex_;
  std::unique_ptr<SQLite::Database> db_;
};
