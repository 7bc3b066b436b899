/*
 * Works out which database and table hold the signed-in user's chat data, and reads, archives and
 * extends columns for the classes that own those tables. The database name follows the user id at
 * the moment of the call, so work that may outlast a change of user has to take the name once and
 * pass it on as `db`. `rowExists` takes no such name and looks in the current user's database.
 */
#include "groups/ZQVChatBaseDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "foundation/ValueExtensions.h"
#include "server/ZQVCacheDB.h"
#include "sys/Json.h"
#include "sys/Text.h"

std::string ZQVChatBaseDB::dbName() { return sys::md5Hex(ZQVCacheDB::userID()) + ".db"; }

std::string ZQVChatBaseDB::tableNameWithGroupID(const std::string& groupId) {
  return "tbl_groupMembers" + sys::md5Hex(groupId);
}

std::string ZQVChatBaseDB::tableNameWithClassID(const std::string& classId) {
  return "tbl_classMembers" + sys::md5Hex(classId);
}

std::optional<bool> ZQVChatBaseDB::rowExists(const std::string& sql, const SqlArgs& args) {
  // Stays false when the query gives no row, so that case and a first column of 0 both answer
  // "no".
  bool found = false;
  const bool read = ZQVCacheDB::eachRowDB(ZQVCacheDB::openDatabaseWithDBName(dbName()), sql, args,
                                          [&found](SQLite::Statement& row) {
                                            found = row.getColumn(0).getInt64() != 0;
                                            return false;
                                          });
  if (!read) return std::nullopt;
  return found;
}

std::string ZQVChatBaseDB::columnText(SQLite::Statement& row, const char* column) {
  try {
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull()) return "(null)";
    if (value.isInteger()) return std::to_string(value.getInt64());
    return value.getString();
  } catch (const SQLite::Exception&) {
    // SQLiteCpp throws when the result has no column of that name; it then reads like a NULL.
    return "(null)";
  }
}

sys::Json ZQVChatBaseDB::columnObject(SQLite::Statement& row, const char* column) {
  try {
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull()) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(value.getBlob());
    // A zero-length blob comes as a null pointer with 0 bytes, which makes an empty range here.
    const std::vector<std::uint8_t> data(bytes, bytes + value.getBytes());
    return toObj(data).value_or(nullptr);
  } catch (const SQLite::Exception&) {
    return nullptr;
  }
}

SqlBlob ZQVChatBaseDB::archive(const sys::Json& value) { return toData(value); }

bool ZQVChatBaseDB::createTable(const std::string& table, const std::string& createSql, const std::string& db) {
  return ZQVCacheDB::createTableWithDBName(db, table, createSql);
}

bool ZQVChatBaseDB::addTextColumn(const std::string& table, const std::string& column, const std::string& db) {
  const auto path = ZQVCacheDB::dbPathWithDBName(db);
  if (!path) return false;
  return ZQVCacheDB::alterTableAddColumnWithDBPath(*path, table, column, 5);
}
