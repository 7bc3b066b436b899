/*
 * Builds the SQL for the group and class member tables and runs it through ZQVCacheDB. The select
 * functions only return text: the caller passes it to forEachRow with the matching arguments, one
 * for each question mark. Table names cannot be bound in SQL, so the queries quote them as
 * identifiers, while user ids and types are bound.
 */
#include "groups/ChatMemberTable.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "server/ZQVCacheDB.h"
#include "sys/Json.h"

namespace chat_member_table {

bool create(const std::string& db, const std::string& table, const std::string& idColumn,
            const std::vector<std::string>& laterColumns) {
  std::string sql = "CREATE TABLE IF NOT EXISTS '" + table +
                    "' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, '" + idColumn +
                    "' TEXT, 'userId' TEXT, 'realName' TEXT, 'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, "
                    "'sex' TEXT, 'isImUser' INTEGER, 'isManager' INTEGER, 'isMaster' INTEGER, 'relation' TEXT, "
                    "'genearChilds' BLOB, 'subjects' BLOB, 'groupNickName' TEXT, 'insertTime' TEXT, "
                    "'modifTime' TEXT";
  // A new table gets the later columns here; for an older one IF NOT EXISTS changes nothing, and
  // the addTextColumn loop below supplies them.
  for (const auto& column : laterColumns) sql += ", '" + column + "' TEXT";
  sql += ")";
  // Look-ups by user id stay quick in groups and classes of thousands.
  if (!ZQVCacheDB::createTableWithIndexes(db, table, sql, {SqlIndex::on(table, "_userId", "(userId)")})) return false;
  // A later column a file cannot take (read-only) leaves the table readable as it stands.
  for (const auto& column : laterColumns) ZQVChatBaseDB::addTextColumn(table, column, db);
  return true;
}

// COUNT(*) gives exactly one row, even for an empty table, so the callback asks for no more. A
// failed read stays apart from false, so a caller need not take an unreadable table for an absent
// user.
std::optional<bool> hasUser(SqlConnection& db, const std::string& table, const std::string& userId) {
  bool found = false;
  const bool read = readSqlRows(db, "SELECT COUNT(*) FROM " + quoteSqlIdentifier(table) + " WHERE userId = ?", {userId},
              [&found](SQLite::Statement& count) {
                found = count.getColumn(0).getInt64() > 0;
                return false;
              });
  if (!read) return std::nullopt;
  return found;
}

// The callback cannot stop the reading early. The statement moves on after each call, so values
// must be copied out, not the reference kept.
void forEachRow(const std::string& sql, const SqlArgs& args, const std::function<void(SQLite::Statement&)>& row) {
  ZQVCacheDB::eachRowDB(ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), sql, args,
                        [&row](SQLite::Statement& each) {
                          row(each);
                          return true;
                        });
}

std::string selectAll(const std::string& table) { return "SELECT * FROM " + quoteSqlIdentifier(table) + " ORDER BY id"; }

std::string selectUserType(const std::string& table) {
  return "SELECT * FROM " + quoteSqlIdentifier(table) + " WHERE userType = ? ORDER BY id";
}

// The index on userId does not make ids unique here; should a user have several rows, the one with
// the lowest id is taken.
std::string selectUser(const std::string& table) {
  return "SELECT * FROM " + quoteSqlIdentifier(table) + " WHERE userId = ? ORDER BY id LIMIT 1";
}

bool deleteUser(const std::string& table, const std::string& userId) {
  return ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(),
                                         "DELETE FROM " + quoteSqlIdentifier(table) + " WHERE userId = ?", {userId});
}

// Removes the rows but leaves the table, its columns and its index in place.
bool deleteAll(const std::string& db, const std::string& table) {
  return ZQVCacheDB::executeUpdateDBName(db, "DELETE FROM " + quoteSqlIdentifier(table), {});
}

}  // namespace chat_member_table
