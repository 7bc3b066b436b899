/*
 * Caches short user records in one table of the chat database, keyed in practice by userId. Each
 * public entry that looks up, loads, saves through insertOrUpdateUserInfo or removes first makes
 * sure the table exists, and gives up if that fails. Saving looks for the row and then takes the
 * update or the insert path, while loading accepts a row only by the age of its modifTime.
 * insertSimpleUser and updateSimpleUser skip the table check and rely on the caller having done
 * it.
 */
#include "groups/screens/ZQVSimpleUserInfoDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "accounts/ZQVUserInfoModel.h"
#include "groups/ZQVChatBaseDB.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"

namespace simple_user_db_detail {

// SQL placeholders can bind values but not table names, so the name is quoted and joined into each
// statement here.
std::string simpleUserTable() { return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithSimpleUsers()); }

// An absent value is stored as empty text, not as NULL.
std::string textOf(const ZQVUserInfoModel::Text& value) { return value.value_or(""); }

bool runSimpleUserSql(const std::string& sql, const SqlArgs& args) {
  return ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), sql, args);
}

}  // namespace simple_user_db_detail

using simple_user_db_detail::runSimpleUserSql;
using simple_user_db_detail::simpleUserTable;
using simple_user_db_detail::textOf;

// IF NOT EXISTS makes repeated calls harmless, which lets the other methods call this each time.
// The table sets no unique constraint on userId; one row per user depends on looking before
// inserting.
bool ZQVSimpleUserInfoDB::createTableOrColumnWithSimpleUsers() {
  return ZQVChatBaseDB::createTable(
      ZQVChatBaseDB::tableNameWithSimpleUsers(),
      "CREATE TABLE IF NOT EXISTS " + simpleUserTable() +
          " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'userId' TEXT, 'realName' TEXT, "
          "'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, 'sex' TEXT, 'isImUser' TEXT, 'status' TEXT, "
          "'insertTime' TEXT, 'modifTime' TEXT)");
}

std::optional<bool> ZQVSimpleUserInfoDB::checkSimpleUsersExistWithSimpleUserID(const std::string& userId) {
  // An empty result means the table is unavailable, which differs from false, "no such row".
  // Callers must test it before reading the value.
  if (!createTableOrColumnWithSimpleUsers()) return std::nullopt;
  return ZQVChatBaseDB::rowExists("SELECT COUNT(*) FROM " + simpleUserTable() + " WHERE userId = ?", {userId});
}

std::shared_ptr<ZQVUserInfoModel> ZQVSimpleUserInfoDB::loadUserInfoWithUserID(const std::string& userId) {
  if (!createTableOrColumnWithSimpleUsers()) return nullptr;
  std::shared_ptr<ZQVUserInfoModel> user;
  ZQVCacheDB::eachRowDB(ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), "SELECT * FROM " + simpleUserTable() + " WHERE userId = ?", {userId},
                        [&user](SQLite::Statement& row) {
                          // Age is taken from modifTime, not insertTime, so each update gives the
                          // row another 86400 seconds. A stale row is left in the table and user
                          // stays null, so the caller sees the same result as for no row.
                          if (!ZQVCacheTime::isValidDataWithOutOfTime(kFreshSeconds,
                                                                      ZQVChatBaseDB::columnText(row, "modifTime")))
                            return false;
                          user = std::make_shared<ZQVUserInfoModel>();
                          // The defaults go in first, so that the stored columns assigned below
                          // have the last word.
                          user->fillUp();
                          user->userId = ZQVChatBaseDB::columnText(row, "userId");
                          user->realName = ZQVChatBaseDB::columnText(row, "realName");
                          user->avatar = ZQVChatBaseDB::columnText(row, "avatar");
                          user->mobile = ZQVChatBaseDB::columnText(row, "mobile");
                          user->userType = ZQVChatBaseDB::columnText(row, "userType");
                          user->sex = ZQVChatBaseDB::columnText(row, "sex");
                          user->isImUser = ZQVChatBaseDB::columnText(row, "isImUser");
                          // Status is kept as text; only "1" reads back as 1, and other texts give
                          // 0.
                          user->status = ZQVChatBaseDB::columnText(row, "status") == "1" ? 1 : 0;
                          return false;
                        });
  return user;
}

bool ZQVSimpleUserInfoDB::insertOrUpdateUserInfo(const std::shared_ptr<ZQVUserInfoModel>& user) {
  if (!user || !createTableOrColumnWithSimpleUsers()) return false;
  const auto stored = checkSimpleUsersExistWithSimpleUserID(textOf(user->userId));
  // A failed lookup must not count as "not found", or the insert path could add a second row for
  // the same user.
  if (!stored) return false;
  return *stored ? updateSimpleUser(*user) : insertSimpleUser(*user);
}

bool ZQVSimpleUserInfoDB::insertSimpleUser(const ZQVUserInfoModel& user) {
  // One reading of the clock serves both columns, so a new row starts with equal insertTime and
  // modifTime.
  const std::string now = ZQVCacheTime::currentTime();
  return runSimpleUserSql("INSERT INTO " + simpleUserTable() +
                              " ('userId','realName','avatar','mobile','userType','sex','isImUser','status',"
                              "'insertTime','modifTime') VALUES (?,?,?,?,?,?,?,?,?,?)",
                          {textOf(user.userId), textOf(user.realName), textOf(user.avatar), textOf(user.mobile),
                           textOf(user.userType), textOf(user.sex), textOf(user.isImUser), std::to_string(user.status),
                           now, now});
}

// Values bind by position, so the list must follow the order of the SET columns, with userId last
// for the WHERE. insertTime is left alone and keeps the moment of the first insert.
bool ZQVSimpleUserInfoDB::updateSimpleUser(const ZQVUserInfoModel& user) {
  return runSimpleUserSql("UPDATE " + simpleUserTable() +
                              " SET realName = ?, avatar = ?, mobile = ?, userType = ?, sex = ?, isImUser = ?, "
                              "status = ?, modifTime = ? WHERE userId = ?",
                          {textOf(user.realName), textOf(user.avatar), textOf(user.mobile), textOf(user.userType),
                           textOf(user.sex), textOf(user.isImUser), std::to_string(user.status),
                           ZQVCacheTime::currentTime(), textOf(user.userId)});
}

bool ZQVSimpleUserInfoDB::removeUserInfoWithUserID(const std::string& userId) {
  if (userId.empty() || userId == "null" || userId == "(null)") return false;
  if (!createTableOrColumnWithSimpleUsers()) return false;
  return runSimpleUserSql("DELETE FROM " + simpleUserTable() + " WHERE userId = ?", {userId});
}
