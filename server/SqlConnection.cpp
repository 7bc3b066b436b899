#include "server/SqlConnection.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "server/SqlValue.h"

namespace {

std::atomic<std::uint64_t> compiled{0};

// The statement SQLite made last on the connection: it heads the connection's list of statements.
sqlite3_stmt* newestStatement(SQLite::Database& db, const std::string& sql) {
  sqlite3_stmt* newest = sqlite3_next_stmt(db.getHandle(), nullptr);
  const char* text = newest ? sqlite3_sql(newest) : nullptr;
  return text && sql == text ? newest : nullptr;
}

bool preparedAgainSinceMade(sqlite3_stmt* statement) {
  return statement && sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0) > 0;
}

// A long-lived connection meets many texts (a table per group names each one's statements): past
// this many, the kept statements not running are let go before another is kept.
constexpr std::size_t kMostKept = 128;

}  // namespace

struct SqlConnection::Kept {
  Kept(std::unique_ptr<SQLite::Statement> made, sqlite3_stmt* handle, std::uint64_t schema)
      : statement(std::move(made)), handle(handle), schemaVersion(schema) {}
  std::unique_ptr<SQLite::Statement> statement;
  sqlite3_stmt* handle;
  std::uint64_t schemaVersion;
  bool busy = false;
};

SqlConnection::Run::Run(SQLite::Statement* kept, sqlite3_stmt* handle, bool* busy)
    : statement_(kept), handle_(handle), busy_(busy) {
  *busy_ = true;
}

SqlConnection::Run::Run(std::unique_ptr<SQLite::Statement> own, sqlite3_stmt* handle, SqlConnection* schemaChanger)
    : own_(std::move(own)), statement_(own_.get()), handle_(handle), schemaChanger_(schemaChanger) {}

SqlConnection::Run::Run(Run&& other) noexcept
    : own_(std::move(other.own_)), statement_(std::exchange(other.statement_, nullptr)),
      handle_(std::exchange(other.handle_, nullptr)), busy_(std::exchange(other.busy_, nullptr)),
      schemaChanger_(std::exchange(other.schemaChanger_, nullptr)) {}

SqlConnection::Run& SqlConnection::Run::operator=(Run&& other) noexcept {
  if (this != &other) {
    reset();
    own_ = std::move(other.own_);
    statement_ = std::exchange(other.statement_, nullptr);
    handle_ = std::exchange(other.handle_, nullptr);
    busy_ = std::exchange(other.busy_, nullptr);
    schemaChanger_ = std::exchange(other.schemaChanger_, nullptr);
  }
  return *this;
}

SqlConnection::Run::~Run() { reset(); }

void SqlConnection::Run::reset() {
  if (busy_) {
    // Reset at once: a statement left part way would keep its lock on the file until its next run.
    statement_->tryReset();
    try {
      statement_->clearBindings();
    } catch (const std::exception&) {
    }
    *busy_ = false;
  }
  // Statements prepared before this one ran may have been kept in between.
  if (schemaChanger_) schemaChanger_->schemaChanged();
  own_.reset();
  statement_ = nullptr;
  handle_ = nullptr;
  busy_ = nullptr;
  schemaChanger_ = nullptr;
}

bool SqlConnection::Run::preparedAgain() const { return preparedAgainSinceMade(handle_); }

bool SqlConnection::TasksDone::has(const std::string& task) const {
  std::lock_guard lock(mutex_);
  return tasks_.count(task) != 0;
}

void SqlConnection::TasksDone::add(const std::string& task) {
  std::lock_guard lock(mutex_);
  tasks_.insert(task);
}

SqlConnection::SqlConnection(const std::string& path, int flags, int busyTimeoutMs, std::shared_ptr<TasksDone> tasksDone)
    : SQLite::Database(path, flags, busyTimeoutMs),
      tasksDone_(tasksDone ? std::move(tasksDone) : std::make_shared<TasksDone>()) {
  // Left to itself SQLite prepares a statement again at its first step whenever a value bound to
  // the right of a LIKE or GLOB may change the plan: every "LIKE ?" search would be compiled at
  // each run, and counted as a change of the schema. The searches all look for text anywhere in a
  // column, which no plan can narrow, so the plan is fixed when the statement is prepared and a
  // re-preparation means the schema changed.
  sqlite3_db_config(getHandle(), SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
  logStatementsOf(*this);
  sqlite3_set_authorizer(getHandle(), &SqlConnection::authorize, this);
}

SqlConnection::~SqlConnection() = default;

std::uint64_t SqlConnection::compilations() { return compiled.load(std::memory_order_relaxed); }

// SQLite asks this of every step of compiling a statement on the connection; everything is allowed.
int SqlConnection::authorize(void* self, int action, const char*, const char*, const char*, const char*) {
  compiled.fetch_add(1, std::memory_order_relaxed);
  switch (action) {
    case SQLITE_ALTER_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DETACH:
      static_cast<SqlConnection*>(self)->schemaChanged();
      break;
    default:
      break;
  }
  return SQLITE_OK;
}

bool SqlConnection::stale(const Kept& kept) const {
  return kept.schemaVersion != schemaVersion_ || preparedAgainSinceMade(kept.handle);
}

SqlConnection::Run SqlConnection::run(const std::string& sql) {
  auto it = kept_.find(sql);
  if (it != kept_.end() && !it->second->busy && stale(*it->second)) {
    kept_.erase(it);
    it = kept_.end();
  }
  if (it != kept_.end() && !it->second->busy) {
    Kept& kept = *it->second;
    return Run(kept.statement.get(), kept.handle, &kept.busy);
  }
  const std::uint64_t schema = schemaVersion_;
  auto statement = std::make_unique<SQLite::Statement>(*this, sql);
  sqlite3_stmt* handle = newestStatement(*this, sql);
  // An ALTER or a DROP is not kept, so SQLite compiles, and this connection sees, every run of it.
  if (schemaVersion_ != schema) return Run(std::move(statement), handle, this);
  // The kept one is running: this run gets a statement of its own.
  if (it != kept_.end() || !handle) return Run(std::move(statement), handle, nullptr);
  if (kept_.size() >= kMostKept) std::erase_if(kept_, [](const auto& entry) { return !entry.second->busy; });
  Kept& kept = *kept_.emplace(sql, std::make_unique<Kept>(std::move(statement), handle, schema)).first->second;
  return Run(kept.statement.get(), kept.handle, &kept.busy);
}

bool SqlConnection::tableExists(const std::string& table) {
  bool found = false;
  readSqlRows(*this, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {table},
              [&found](SQLite::Statement& row) {
                found = row.getColumn(0).getInt64() > 0;
                return false;
              });
  return found;
}

bool SqlConnection::failedForGood(const std::exception& error) {
  const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
  if (!sqlite) return false;
  const int code = sqlite->getErrorCode() & 0xff;
  return code == SQLITE_READONLY || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}
