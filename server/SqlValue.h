#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

// One value bound to a "?" of a statement.
using SqlBlob = std::vector<std::uint8_t>;
using SqlValue = std::variant<std::nullptr_t, long long, double, std::string, SqlBlob>;
using SqlArgs = std::vector<SqlValue>;

// Binds `args` to the statement's "?" in order.
void bindSqlArgs(SQLite::Statement& statement, const SqlArgs& args);
// An identifier (table or column name) quoted for SQL text: "name", inner quotes doubled.
std::string quoteSqlIdentifier(const std::string& name);
// Runs one statement with its arguments; false when it fails.
bool execSql(SQLite::Database& db, const std::string& sql, const SqlArgs& args);
