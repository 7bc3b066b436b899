#pragma once
#include <optional>
#include <string>

#include "server/SqlValue.h"
#include "sys/JsonFwd.h"

namespace SQLite {
class Statement;
}  // namespace SQLite

// Names the signed-in user's chat database and its tables. Every table of the file has one owning
// class; the helpers below are what those classes share (reading a column the way they all read
// one, archiving arrays for blob columns, adding a later column).
class ZQVChatBaseDB {
 public:
  // "<md5 of the current user id>.db", worked out afresh on every call.
  static std::string dbName();

  static std::string tableNameWithGroupList() { return "tbl_groupList"; }
  static std::string tableNameWithContact() { return "tbl_contact"; }
  static std::string tableNameWithAddFriends() { return "tbl_addFriends"; }
  static std::string tableNameWithTakenFriendRequests() { return "tbl_takenFriendRequests"; }
  static std::string tableNameWithAddGroups() { return "tbl_addGroups"; }
  static std::string tableNameWithMyColleagues() { return "tbl_colleagues"; }
  static std::string tableNameWithSimpleUsers() { return "tbl_simpleUser"; }
  // "tbl_groupMembers" / "tbl_classMembers" followed by the md5 of the id: any id names a table.
  static std::string tableNameWithGroupID(const std::string& groupId);
  static std::string tableNameWithClassID(const std::string& classId);

  // Whether the query on the signed-in user's file finds a row whose first column is not 0
  // ("SELECT COUNT(*) ..."); nothing when the file cannot be read, which a caller about to insert,
  // update or delete on the answer must not take for "no".
  static std::optional<bool> rowExists(const std::string& sql, const SqlArgs& args);

  // A column as text; "(null)" for a NULL, numbers as decimal text.
  static std::string columnText(SQLite::Statement& row, const char* column);
  // A blob column unarchived; null for NULL or unreadable bytes.
  static sys::Json columnObject(SQLite::Statement& row, const char* column);
  static SqlBlob archive(const sys::Json& value);

  // Makes `table` with `createSql` when the file (the signed-in user's unless named) does not have it.
  static bool createTable(const std::string& table, const std::string& createSql, const std::string& db = dbName());
  // Adds a later TEXT column when the table's CREATE text does not name it.
  static bool addTextColumn(const std::string& table, const std::string& column, const std::string& db = dbName());
};
