#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "server/SqlValue.h"

class SqlConnection;

namespace SQLite {
class Statement;
}  // namespace SQLite

// What the group and the class member tables share: one table per group or class in the signed-in
// user's chat database, with the same columns but for the id column ('groupID' or 'classID') and
// the class table's later 'isInvite'; one row per user id, found through an index on userId. Every
// value is a bound argument.
namespace chat_member_table {

// Makes `table` in the database file `db` with `idColumn` and `laterColumns` (TEXT, added to a
// table made before they existed), and its userId index.
bool create(const std::string& db, const std::string& table, const std::string& idColumn,
            const std::vector<std::string>& laterColumns);
// Whether the table has a row of the user; nothing when it cannot be read.
std::optional<bool> hasUser(SqlConnection& db, const std::string& table, const std::string& userId);
// Each row of a query on the chat database, in order; a file that cannot be read gives no more rows.
void forEachRow(const std::string& sql, const SqlArgs& args, const std::function<void(SQLite::Statement&)>& row);
// The table's rows in the order written: all, those of a user type, the first of a user.
std::string selectAll(const std::string& table);
std::string selectUserType(const std::string& table);
std::string selectUser(const std::string& table);
bool deleteUser(const std::string& table, const std::string& userId);
bool deleteAll(const std::string& db, const std::string& table);

// The columns both kinds of member read alike.
template <class Member>
void readSharedColumns(SQLite::Statement& row, Member& m) {
  m.realName = ZQVChatBaseDB::columnText(row, "realName");
  m.avatar = ZQVChatBaseDB::columnText(row, "avatar");
  m.mobile = ZQVChatBaseDB::columnText(row, "mobile");
  m.userType = ZQVChatBaseDB::columnText(row, "userType");
  m.sex = ZQVChatBaseDB::columnText(row, "sex");
  m.sexID = ZQVChatGroupMembersModel::memberSexCodeWithMemberSex(m.sex);
  m.isMaster = ZQVChatBaseDB::columnText(row, "isMaster") == "1";
  sys::Json subjects = ZQVChatBaseDB::columnObject(row, "subjects");
  if (!subjects.is_null()) {
    m.subjects = ZQVChatGroupMembersModel::subjectsWithObj(subjects);
    m.subjects_DB = std::move(subjects);
  }
}

}  // namespace chat_member_table
