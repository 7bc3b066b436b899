/*
 * Keeps one row of six text columns per user and turns rows back into records. Writes go through
 * run() and reads through query(), and both open the database for the one statement they execute.
 * The combined add-or-update looks for the row first and then hands over to the plain insert or
 * update.
 */
#include "accounts/ZQVUserInfoDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "accounts/ReferenceTable.h"
#include "accounts/ZQVUserInfoModel.h"
#include "server/SqlValue.h"
#include "server/ZQVUserInfoOperation.h"

namespace {

// An unset text is bound as SQL NULL, which column() reads back as unset, so the difference from
// an empty text survives the table.
SqlValue bound(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return *text;
}

bool run(const char* sql, const SqlArgs& args) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, sql, args);
}

std::optional<std::string> column(SQLite::Statement& row, const char* name) {
  auto value = row.getColumn(name);
  if (value.isNull()) return std::nullopt;
  return value.getString();
}

std::shared_ptr<ZQVUserInfoModel> recordOf(SQLite::Statement& row) {
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->userId = column(row, "userId");
  user->userType = column(row, "userType");
  user->sex = column(row, "sex");
  user->realName = column(row, "realName");
  user->mobile = column(row, "mobile");
  user->avatar = column(row, "avatar");
  return user;
}

std::vector<std::shared_ptr<ZQVUserInfoModel>> query(const char* sql, const SqlArgs& args) {
  std::vector<std::shared_ptr<ZQVUserInfoModel>> rows;
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return rows;
  const bool read = readSqlRows(*db, sql, args, [&rows](SQLite::Statement& row) {
    rows.push_back(recordOf(row));
    return true;
  });
  // A read that breaks off halfway gives no rows at all rather than a part of them, so an empty
  // answer can also mean a failure.
  if (!read) rows.clear();
  return rows;
}

}  // namespace

bool ZQVUserInfoDB::create() {
  return createReferenceTable(
      "USERINFO_TABLE",
      "CREATE TABLE USERINFO_TABLE (userId text,userType text,sex text,realName text,mobile text,avatar text)");
}

bool ZQVUserInfoDB::addItemUser(ZQVUserInfoModel& user) {
  // One connection lock for the look-up and the write, so two threads cannot both insert.
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return false;
  // A look that fails is not "absent": an insert on it could make a second row.
  const auto stored = referenceRowExists(*db, "SELECT COUNT(*) FROM USERINFO_TABLE WHERE userId = ?", {str(user.userId)});
  if (!stored) return false;
  // The write opens the database again while `db` is still held, so openDatabase() has to allow
  // nesting on one thread. The id is tested before the fill-up, which would turn an unset id into
  // an empty one.
  return *stored && user.userId ? updateItem(user) : addItem(user);
}

bool ZQVUserInfoDB::addItem(ZQVUserInfoModel& user) {
  // This changes the caller's record as well as the row: an unset avatar becomes "0" in both.
  user.fillUp();
  return run("INSERT INTO USERINFO_TABLE (userId,userType,realName,mobile,avatar,sex) VALUES (?,?,?,?,?,?)",
             {bound(user.userId), bound(user.userType), bound(user.realName), bound(user.mobile), bound(user.avatar),
              bound(user.sex)});
}

bool ZQVUserInfoDB::updateItem(ZQVUserInfoModel& user) {
  user.fillUp();
  // The id is bound last because its placeholder stands last in the statement.
  return run("UPDATE USERINFO_TABLE SET userType = ?,realName = ?,mobile = ? ,avatar = ? ,sex = ? WHERE userId = ?",
             {bound(user.userType), bound(user.realName), bound(user.mobile), bound(user.avatar), bound(user.sex),
              bound(user.userId)});
}

std::shared_ptr<ZQVUserInfoModel> ZQVUserInfoDB::getItem(const std::string& userId) {
  auto rows = query("SELECT * FROM USERINFO_TABLE WHERE userId = ?", {userId});
  return rows.empty() ? nullptr : rows.back();
}

std::vector<std::shared_ptr<ZQVUserInfoModel>> ZQVUserInfoDB::getArray() {
  return query("SELECT * FROM USERINFO_TABLE", {});
}

bool ZQVUserInfoDB::deleteItem(const std::string& userId) {
  return run("DELETE FROM USERINFO_TABLE WHERE userId = ?", {userId});
}
