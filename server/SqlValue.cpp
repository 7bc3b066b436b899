/*
 * Runs SQL text with typed arguments on a SqlConnection, and builds the quoted names and LIKE
 * patterns that go into such text or its arguments. execSql and readSqlRows both take a statement
 * from the connection, bind the arguments in order and turn exceptions into a logged false.
 * Statement tracing and failure messages share one debug log, which is asked whether it is enabled
 * before a message is built.
 */
#include "server/SqlValue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "server/SqlConnection.h"
#include "sys/DebugLog.h"

void bindSqlArgs(SQLite::Statement& statement, const SqlArgs& args) {
  // SQLite numbers its parameters from 1, not 0.
  int index = 1;
  for (const auto& arg : args) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
            // In SQLiteCpp, bind with an index and no value binds NULL.
            statement.bind(index);
          } else if constexpr (std::is_same_v<T, long long>) {
            statement.bind(index, static_cast<int64_t>(v));
          } else if constexpr (std::is_same_v<T, SqlBlob>) {
            statement.bind(index, v.data(), static_cast<int>(v.size()));
          } else {
            statement.bind(index, v);
          }
        },
        arg);
    ++index;
  }
}

std::string quoteSqlIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    // A doubled quote stands for one inside a quoted identifier: a"b becomes "a""b", so the name
    // cannot end early.
    if (c == '"') out += '"';
  }
  return out + "\"";
}

bool execSql(SqlConnection& db, const std::string& sql, const SqlArgs& args) {
  try {
    auto statement = db.run(sql);
    bindSqlArgs(*statement, args);
    // SQLiteCpp's exec throws when the statement yields a row, so queries belong in readSqlRows.
    statement->exec();
    return true;
  } catch (const std::exception& error) {
    logSqlFailure(sql, error);
    return false;
  }
}

bool readSqlRows(SqlConnection& db, const std::string& sql, const SqlArgs& args,
                 const std::function<bool(SQLite::Statement&)>& row) {
  try {
    auto statement = db.run(sql);
    bindSqlArgs(*statement, args);
    bool more = statement->executeStep();
    // Another connection changed the schema since the statement was kept: SQLite prepared it again
    // on this first step, but its column names are still the old ones. No row is handed on yet, so
    // the reading starts again on a statement prepared now.
    if (statement.preparedAgain()) {
      statement.reset();
      statement = db.run(sql);
      // The newly fetched statement needs its arguments bound before its first step, just as the
      // first one did.
      bindSqlArgs(*statement, args);
      more = statement->executeStep();
    }
    while (more) {
      // Stopping early still counts as success. A std::exception thrown by `row` lands in the
      // catch below and is logged as a failure of this SQL.
      if (!row(*statement)) break;
      more = statement->executeStep();
    }
    return true;
  } catch (const std::exception& error) {
    logSqlFailure(sql, error);
    return false;
  }
}

namespace {

int traceStatement(unsigned, void*, void* statement, void*) {
  // Asked at each statement, so tracing follows the log's switch without being registered again.
  if (!sys::debugLogEnabled()) return 0;
  // The text as written: sqlite3_expanded_sql would put the bound values into the log.
  if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement))) sys::debugLog(std::string("SQL: ") + sql);
  return 0;
}

}  // namespace

void logStatementsOf(SQLite::Database& db) {
  sqlite3_trace_v2(db.getHandle(), SQLITE_TRACE_STMT, &traceStatement, nullptr);
}

void logSqlFailure(const std::string& sql, const std::exception& error) {
  if (sys::debugLogEnabled()) sys::debugLog("SQL failed: " + sql + ": " + error.what());
}

std::string sqlLikeEscape(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    // The backslash is escaped too, or one already in the key would act on the character after it:
    // 50%_a becomes 50\%\_a.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string sqlLikeContains(const std::string& key) { return "%" + sqlLikeEscape(key) + "%"; }

std::string sqlCommaListElementPattern(const std::string& element) { return "%," + sqlLikeEscape(element) + ",%"; }

bool commaListHasElement(const std::string& list, const std::string& element) {
  // Commas around both sides keep matches whole: element 2 is not found in 12,3 because ,12,3,
  // holds no ,2, while 3 at the end is. An empty element is found in an empty list.
  return ("," + list + ",").find("," + element + ",") != std::string::npos;
}
