#pragma once
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace SQLite {
class Statement;
}  // namespace SQLite
struct sqlite3_stmt;

// A connection to one database file as the app opens every one of its own: each statement it runs
// is written to the debug log, and the statements it prepares are kept while it stays open, so a
// statement run again (one insert per member of a class written in one transaction) is prepared
// once. One thread at a time uses a connection, as with SQLite::Database.
//
// A prepared statement knows its result columns from the moment it was prepared, and SQLite's own
// re-preparation after a change of the schema does not tell the statement object: a kept
// "SELECT *" would go on reading the columns of the table as it was. So the connection lets its
// kept statements go when the schema changes: on its own ALTER or DROP (seen as SQLite compiles
// it; such statements are never kept, so each run of one is seen) and, for a change made through
// another connection, once a kept statement has been prepared again underneath. Bound values
// never make SQLite prepare a statement again on these connections (a "LIKE ?" included), so a
// statement prepared again underneath always means a change of the schema.
class SqlConnection : public SQLite::Database {
 public:
  // The statement of one run: a kept one, handed back reset and unbound when the run ends. While
  // the kept statement of that text is still running (a row being read runs it again), the run
  // gets a statement of its own. An empty Run holds nothing.
  class Run {
   public:
    Run() = default;
    Run(Run&& other) noexcept;
    Run& operator=(Run&& other) noexcept;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run();
    explicit operator bool() const { return statement_ != nullptr; }
    SQLite::Statement& operator*() const { return *statement_; }
    SQLite::Statement* operator->() const { return statement_; }
    // Ends the run (a kept statement goes back reset); the Run is empty afterwards.
    void reset();
    // Whether SQLite prepared the statement again during this run because the schema changed: its
    // column names and count are those of the old schema, and the run must start again.
    bool preparedAgain() const;

   private:
    friend class SqlConnection;
    Run(SQLite::Statement* kept, sqlite3_stmt* handle, bool* busy);
    Run(std::unique_ptr<SQLite::Statement> own, sqlite3_stmt* handle, SqlConnection* schemaChanger);
    std::unique_ptr<SQLite::Statement> own_;
    SQLite::Statement* statement_ = nullptr;
    sqlite3_stmt* handle_ = nullptr;
    bool* busy_ = nullptr;
    SqlConnection* schemaChanger_ = nullptr;  // an ALTER or DROP: the schema changes as it runs
  };

  // The notes of work done (see done()). Connections opened one after another on the same file,
  // each for one operation, share one: what one of them did counts for the next ones.
  class TasksDone {
   public:
    bool has(const std::string& task) const;
    void add(const std::string& task);

   private:
    mutable std::mutex mutex_;
    std::unordered_set<std::string> tasks_;
  };

  // Opens the file with SQLite's open flags; throws as SQLite::Database does when it cannot. The
  // connection keeps its own notes of work done unless given ones to share.
  SqlConnection(const std::string& path, int flags, int busyTimeoutMs = 0,
                std::shared_ptr<TasksDone> tasksDone = nullptr);
  ~SqlConnection();

  // The statement of `sql` ready to bind and run; throws when it cannot be prepared.
  Run run(const std::string& sql);
  // Whether the table is there, asked through a kept statement (SQLite::Database's own, hidden
  // here, prepares its question afresh each time); false when the question fails (logged).
  bool tableExists(const std::string& table);
  // Work each connection does once (making a table's missing indexes), which the next connection
  // opened does again (unless it shares the notes): whether `task` was done on this connection, and
  // noting that it was. Work that failed for now (another connection held the file, the disk was
  // full, an I/O error, no memory) is not noted, so the next use of the connection tries again;
  // work the file can never take (failedForGood) is noted all the same, and tried no more.
  bool done(const std::string& task) const { return tasksDone_->has(task); }
  void markDone(const std::string& task) { tasksDone_->add(task); }
  // Whether a statement failed because of what the file is (read-only, damaged, not a database), so
  // that it would fail the same way at every try while the program runs. Any other failure may
  // well pass at a later try: space freed on a full disk, a lock let go.
  static bool failedForGood(const std::exception& error);

  // How much SQL the app's connections have compiled since the program started: it grows with
  // every statement prepared (by run() or by anything else given the connection), and a statement
  // run again from the kept ones adds nothing.
  static std::uint64_t compilations();

 private:
  struct Kept;
  static int authorize(void* self, int action, const char*, const char*, const char*, const char*);
  bool stale(const Kept& kept) const;
  void schemaChanged() { ++schemaVersion_; }

  std::uint64_t schemaVersion_ = 0;
  std::shared_ptr<TasksDone> tasksDone_;
  // Declared after the base: the statements are finalized before the connection closes.
  std::unordered_map<std::string, std::unique_ptr<Kept>> kept_;
};
