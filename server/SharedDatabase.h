#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/SqlConnection.h"

// One database connection kept open for the whole process and shared by the main thread and
// background queues. Whoever holds a Lock owns the connection; other threads wait for it.
class SharedDatabase : public std::enable_shared_from_this<SharedDatabase> {
 public:
  class Lock {
   public:
    explicit operator bool() const { return db_ != nullptr; }
    SqlConnection* operator->() const { return db_; }
    SqlConnection& operator*() const { return *db_; }
    SqlConnection* get() const { return db_; }

   private:
    friend class SharedDatabase;
    Lock(std::shared_ptr<SharedDatabase> owner, std::unique_lock<std::recursive_mutex> lock, SqlConnection* db)
        : owner_(std::move(owner)), lock_(std::move(lock)), db_(db) {}
    std::shared_ptr<SharedDatabase> owner_;  // declared first: the lock is released before the owner goes
    std::unique_lock<std::recursive_mutex> lock_;
    SqlConnection* db_;
  };

  // Made with std::make_shared (a Lock keeps its database alive).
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
  std::unique_ptr<SqlConnection> db_;
};

// A database file in Documents with the six operations of the app's resource-database openers:
// its path, whether it exists, a copy from the bundle, the shared connection, closing it, and one
// statement run on it. The path follows the sandbox set up at the time.
class ResourceDatabase {
 public:
  // `name` without extension ("userinfodatabase"); the file is "<name>.db".
  explicit ResourceDatabase(std::string name);

  std::filesystem::path dbPath() const;
  bool dbExists() const;
  // Copies the bundle's file of that name when there is none yet; failures are ignored.
  void copyDB() const;
  SharedDatabase::Lock openDatabase();
  void closeDatabase();
  // Runs the statement on the shared connection, then closes it.
  bool executeUpdateWithSqlString(const std::string& sql);

 private:
  std::shared_ptr<SharedDatabase> current();

  std::string name_;
  std::mutex mutex_;
  std::shared_ptr<SharedDatabase> shared_;
};

// The six class operations of a resource-database opener, over one process-wide ResourceDatabase.
template <const char* Name>
class ResourceDatabaseOpener {
 public:
  static std::filesystem::path dbPath() { return database().dbPath(); }
  static bool dbExists() { return database().dbExists(); }
  static void copyDB() { database().copyDB(); }
  static SharedDatabase::Lock openDatabase() { return database().openDatabase(); }
  static void closeDatabase() { database().closeDatabase(); }
  static bool executeUpdateWithSqlString(const std::string& sql) { return database().executeUpdateWithSqlString(sql); }

 private:
  static ResourceDatabase& database() {
    static ResourceDatabase db(Name);
    return db;
  }
};
