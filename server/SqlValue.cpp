#include "server/SqlValue.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

void bindSqlArgs(SQLite::Statement& statement, const SqlArgs& args) {
  int index = 1;
  for (const auto& arg : args) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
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
    if (c == '"') out += '"';
  }
  return out + "\"";
}

bool execSql(SQLite::Database& db, const std::string& sql, const SqlArgs& args) {
  try {
    SQLite::Statement statement(db, sql);
    bindSqlArgs(statement, args);
    statement.exec();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
