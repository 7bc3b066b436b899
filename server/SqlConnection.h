#pragma once
#include <SQLiteCpp/Database.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace SQLite {
class Statement;
}  // namespace SQLite

// A connection to one database file as the app opens every one of its own: each statement it runs
// is written to the debug log, and the statements it prepares are kept while it stays open, so a
// statement run again (one insert per member of a class written in one transaction) is prepared
// once. One thread at a time uses a connection, as with SQLite::Database.
class SqlConnection : public SQLite::Database {
 public:
  // The statement of one run: a kept one, handed back reset and unbound when the run ends. While
  // the kept statement of that text is still running (a row being read runs it again), the run
  // gets a statement of its own.
  class Run {
   public:
    Run(Run&& other) noexcept;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    Run& operator=(Run&&) = delete;
    ~Run();
    SQLite::Statement& operator*() const { return *statement_; }
    SQLite::Statement* operator->() const { return statement_; }

   private:
    friend class SqlConnection;
    Run(SQLite::Statement* kept, bool* busy);
    explicit Run(std::unique_ptr<SQLite::Statement> own);
    std::unique_ptr<SQLite::Statement> own_;
    SQLite::Statement* statement_;
    bool* busy_;
  };

  // Opens the file with SQLite's open flags; throws as SQLite::Database does when it cannot.
  SqlConnection(const std::string& path, int flags, int busyTimeoutMs = 0);
  ~SqlConnection();

  // The statement of `sql` ready to bind and run; throws when it cannot be prepared.
  Run run(const std::string& sql);

 private:
  struct Kept;
  // Declared after the base: the statements are finalized before the connection closes.
  std::unordered_map<std::string, std::unique_ptr<Kept>> kept_;
};
