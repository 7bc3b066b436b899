#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

class SqlConnection;

// One value bound to a "?" of a statement.
using SqlBlob = std::vector<std::uint8_t>;
using SqlValue = std::variant<std::nullptr_t, long long, double, std::string, SqlBlob>;
using SqlArgs = std::vector<SqlValue>;

// Binds `args` to the statement's "?" in order.
void bindSqlArgs(SQLite::Statement& statement, const SqlArgs& args);
// An identifier (table or column name) quoted for SQL text: "name", inner quotes doubled.
std::string quoteSqlIdentifier(const std::string& name);
// Runs one statement with its arguments on one of the app's connections, which prepares it once in
// its life; false when it fails (the failure goes to the debug log).
bool execSql(SqlConnection& db, const std::string& sql, const SqlArgs& args);
// Hands each row of a query to `row`, in order, until the rows end or `row` answers false. A
// failure on the way (a statement that cannot be prepared, a damaged file) goes to the debug log and
// ends the reading: false, the rows handed on so far staying with whoever took them.
bool readSqlRows(SqlConnection& db, const std::string& sql, const SqlArgs& args,
                 const std::function<bool(SQLite::Statement&)>& row);

// The database layer's debug log. A connection given to logStatementsOf writes every statement it
// runs there as it starts: its text with "?" where values are bound, never the values.
void logStatementsOf(SQLite::Database& db);
// A statement that failed, with its error.
void logSqlFailure(const std::string& sql, const std::exception& error);

// LIKE patterns whose key matches literally: "%", "_" and the escape character "\" in the key are
// escaped with "\". Use them as "column LIKE ? ESCAPE '\'".
std::string sqlLikeEscape(const std::string& key);
// The pattern of "contains the key" ("%key%").
std::string sqlLikeContains(const std::string& key);
// A comma-joined list holding `element` as one whole element: compare
// "(',' || column || ',') LIKE ? ESCAPE '\'" with this pattern ("%,element,%").
std::string sqlCommaListElementPattern(const std::string& element);
// The same test on a comma-joined text in memory.
bool commaListHasElement(const std::string& list, const std::string& element);
