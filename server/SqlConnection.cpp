#include "server/SqlConnection.h"

#include <SQLiteCpp/Statement.h>

#include <utility>

#include "server/SqlValue.h"

struct SqlConnection::Kept {
  Kept(SQLite::Database& db, const std::string& sql) : statement(db, sql) {}
  SQLite::Statement statement;
  bool busy = false;
};

SqlConnection::Run::Run(SQLite::Statement* kept, bool* busy) : statement_(kept), busy_(busy) { *busy_ = true; }

SqlConnection::Run::Run(std::unique_ptr<SQLite::Statement> own)
    : own_(std::move(own)), statement_(own_.get()), busy_(nullptr) {}

SqlConnection::Run::Run(Run&& other) noexcept
    : own_(std::move(other.own_)), statement_(std::exchange(other.statement_, nullptr)),
      busy_(std::exchange(other.busy_, nullptr)) {}

SqlConnection::Run::~Run() {
  if (!busy_) return;
  // Reset at once: a statement left part way would keep its lock on the file until its next run.
  statement_->tryReset();
  try {
    statement_->clearBindings();
  } catch (const std::exception&) {
  }
  *busy_ = false;
}

SqlConnection::SqlConnection(const std::string& path, int flags, int busyTimeoutMs)
    : SQLite::Database(path, flags, busyTimeoutMs) {
  logStatementsOf(*this);
}

SqlConnection::~SqlConnection() = default;

namespace {
// A long-lived connection meets many texts (a table per group names each one's statements): past
// this many, the kept statements not running are let go before another is kept.
constexpr std::size_t kMostKept = 128;
}  // namespace

SqlConnection::Run SqlConnection::run(const std::string& sql) {
  auto it = kept_.find(sql);
  if (it == kept_.end()) {
    if (kept_.size() >= kMostKept) std::erase_if(kept_, [](const auto& entry) { return !entry.second->busy; });
    it = kept_.emplace(sql, std::make_unique<Kept>(*this, sql)).first;
  }
  Kept& kept = *it->second;
  if (kept.busy) return Run(std::make_unique<SQLite::Statement>(*this, sql));
  return Run(&kept.statement, &kept.busy);
}
