/*
 * Keeps chat groups in one SQLite table and turns rows into models and back. The avatars and
 * managers are stored as archived JSON arrays, flags and counts as integers that are read back as
 * text. The query helper keeps a failed read apart from an empty result, and the simpler loaders
 * drop that difference. A batch write looks up each group, updates or inserts it on its own and
 * posts one notification at the end, while the single insert and update rely on the table already
 * being there.
 */
#include "groups/ZQVChatGroupListDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <vector>

#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"

namespace group_list_db_detail {

// The bare name without quotes: each statement has to quote it where it puts it into the SQL.
std::string groupListTable() { return ZQVChatBaseDB::tableNameWithGroupList(); }

sys::Json textArray(const std::vector<std::string>& texts) {
  sys::Json array = sys::Json::array();
  for (const auto& text : texts) array.push_back(text);
  return array;
}

// The reverse of textArray, but forgiving: a value that is not an array gives an empty list, and
// elements that are not strings are dropped, so ["a", 5, "b"] yields "a" and "b".
std::vector<std::string> textsFrom(const sys::Json& value) {
  std::vector<std::string> texts;
  if (!value.is_array()) return texts;
  for (const auto& element : value) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

std::shared_ptr<ZQVChatGroupModel> readGroup(SQLite::Statement& row) {
  auto group = std::make_shared<ZQVChatGroupModel>();
  group->groupId = ZQVChatBaseDB::columnText(row, "groupID");
  group->imGroupId = ZQVChatBaseDB::columnText(row, "imGroupID");
  group->groupType = ZQVChatBaseDB::columnText(row, "groupType");
  group->userCount = ZQVChatBaseDB::columnText(row, "userCount");
  group->groupName = ZQVChatBaseDB::columnText(row, "groupName");
  group->groupNickName = ZQVChatBaseDB::columnText(row, "groupNickName");
  group->classId = ZQVChatBaseDB::columnText(row, "classId");
  // Flags are written as 1 or 0 and compared as text here, so any other content, an empty column
  // included, reads as false.
  group->isMaster = ZQVChatBaseDB::columnText(row, "isMaster") == "1";
  group->isManager = ZQVChatBaseDB::columnText(row, "isManager") == "1";
  group->avatars = textsFrom(ZQVChatBaseDB::columnObject(row, "avatars"));
  group->managers = textsFrom(ZQVChatBaseDB::columnObject(row, "managers"));
  return group;
}

// Returns nothing when the read failed and an empty list when no row matched. Rows collected
// before a failure are thrown away rather than passed off as the whole result.
std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>> groupListQuery(const std::string& sql,
                                                                              const SqlArgs& args) {
  std::vector<std::shared_ptr<ZQVChatGroupModel>> groups;
  const bool read = ZQVCacheDB::eachRowDB(ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), sql, args,
                                          [&groups](SQLite::Statement& row) {
                                            groups.push_back(readGroup(row));
                                            return true;
                                          });
  if (!read) return std::nullopt;
  return groups;
}

// Ends that distinction for single lookups: a failed read and a missing group both give null.
std::shared_ptr<ZQVChatGroupModel> firstOf(const std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>>& groups) {
  return groups && !groups->empty() ? groups->front() : nullptr;
}

bool groupListRun(const std::string& sql, const SqlArgs& args) {
  return ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), sql, args);
}

}  // namespace group_list_db_detail

using namespace group_list_db_detail;

long long ZQVChatGroupListDB::countValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '+' || text[i] == '-')) ++i;
  // Counts the digits after any leading blanks and signs to catch overflow before the conversion.
  // The largest long long has 19 digits, so 18 always fit; from 19 on the result is 0. For "12abc"
  // the count is 2 and the text goes on to be converted.
  std::size_t digits = 0;
  while (i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '9') ++digits;
  if (digits > 18) return 0;
  return sys::integerValue(text);
}

bool ZQVChatGroupListDB::createTableOrColumnWithGroupList() {
  // IF NOT EXISTS leaves an older table as it is, which is why classId, though listed here, is
  // also added separately below.
  const std::string sql = "CREATE TABLE IF NOT EXISTS '" + groupListTable() +
                          "' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'groupID' TEXT, "
                          "'imGroupID' TEXT, 'maxUsers' TEXT, 'groupType' INTEGER, 'userCount' INTEGER, "
                          "'isMaster' INTEGER, 'isManager' INTEGER, 'groupName' TEXT, 'groupNickName' TEXT, "
                          "'avatars' BLOB, 'managers' BLOB, 'receiveMsgInfo' BLOB, 'insertTime' TEXT, "
                          "'modifTime' TEXT, 'classId' TEXT)";
  if (!ZQVChatBaseDB::createTable(groupListTable(), sql)) return false;
  // A file that cannot take the column (read-only) still reads the table as it stands.
  ZQVChatBaseDB::addTextColumn(groupListTable(), "classId");
  return true;
}

std::optional<bool> ZQVChatGroupListDB::checkGroupExistWithGroup(const ZQVChatGroupModel& group) {
  return ZQVChatBaseDB::rowExists("SELECT COUNT(*) FROM " + quoteSqlIdentifier(groupListTable()) + " WHERE groupID = ?",
                                  {group.groupId});
}

std::vector<std::shared_ptr<ZQVChatGroupModel>> ZQVChatGroupListDB::loadAllGroups() {
  return readAllGroups().value_or(std::vector<std::shared_ptr<ZQVChatGroupModel>>());
}

// Rows come in id order, and an update keeps the id, so a group holds its place in the list when
// it is renewed.
std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>> ZQVChatGroupListDB::readAllGroups() {
  if (!createTableOrColumnWithGroupList()) return std::nullopt;
  return groupListQuery("SELECT * FROM " + quoteSqlIdentifier(groupListTable()) + " ORDER BY id", {});
}

std::shared_ptr<ZQVChatGroupModel> ZQVChatGroupListDB::loadGroupWithGroupID(const std::string& groupId) {
  // An invalid id is turned away before the database is touched.
  if (!ZQVObjectUtil::isValidString(groupId) || !createTableOrColumnWithGroupList()) return nullptr;
  return firstOf(groupListQuery(
      "SELECT * FROM " + quoteSqlIdentifier(groupListTable()) + " WHERE groupID = ? ORDER BY id LIMIT 1", {groupId}));
}

std::shared_ptr<ZQVChatGroupModel> ZQVChatGroupListDB::loadGroupWithIMGroupID(const std::string& imGroupId) {
  if (!ZQVObjectUtil::isValidString(imGroupId) || !createTableOrColumnWithGroupList()) return nullptr;
  return firstOf(groupListQuery(
      "SELECT * FROM " + quoteSqlIdentifier(groupListTable()) + " WHERE imGroupID = ? ORDER BY id LIMIT 1", {imGroupId}));
}

bool ZQVChatGroupListDB::insertOrUpdateGroups(const std::vector<std::shared_ptr<ZQVChatGroupModel>>& groups) {
  if (groups.empty() || !createTableOrColumnWithGroupList()) return false;
  // The groups are written one by one, not in a common transaction. If the second of three fails,
  // the first and third are still stored and the result is false.
  bool allWritten = true;
  for (const auto& group : groups) {
    if (!group) continue;
    // Looked up anew for each group, so an id that appears twice in the list is inserted the first
    // time and updated the second, leaving one row with the later values.
    const auto stored = checkGroupExistWithGroup(*group);
    // A row that could not be looked for is not written: taken for absent, an insert could make a
    // second row.
    const bool wrote = stored && (*stored ? updateGroup(*group) : insertGroup(*group));
    // The write has already run when the results are joined, so an earlier failure does not keep
    // later groups from being written.
    allWritten = allWritten && wrote;
  }
  // Posted even after a partial failure, because some rows may have changed and observers need to
  // read them again.
  postNotificationWithGroupChanged();
  return allWritten;
}

// Neither makes the table nor looks for an existing row, and the table does not enforce unique
// group ids. Call it only for a group known to be absent, as insertOrUpdateGroups does.
bool ZQVChatGroupListDB::insertGroup(const ZQVChatGroupModel& group) {
  const std::string now = ZQVCacheTime::currentTime();
  // The fifteen values are bound by position and must keep the order of the column names. Both
  // times get the same stamp, so a row that was never updated has equal insertTime and modifTime.
  return groupListRun("INSERT INTO " + quoteSqlIdentifier(groupListTable()) +
                 " ('groupID','imGroupID','maxUsers','groupType','userCount','isMaster','isManager','groupName',"
                 "'groupNickName','avatars','managers','receiveMsgInfo','insertTime','modifTime','classId') "
                 "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {group.groupId, group.imGroupId, group.groupId, countValue(group.groupType), countValue(group.userCount),
              (long long)(group.isMaster ? 1 : 0), (long long)(group.isManager ? 1 : 0), group.groupName,
              group.groupNickName, ZQVChatBaseDB::archive(textArray(group.avatars)),
              ZQVChatBaseDB::archive(textArray(group.managers)), ZQVChatBaseDB::archive(sys::Json::object()), now, now,
              group.classId});
}

// Matches the row by groupID and leaves the stored imGroupID alone, so a changed imGroupId in the
// model does not reach the table this way. The last bound value belongs to the WHERE clause, so a
// new column's value goes before it.
bool ZQVChatGroupListDB::updateGroup(const ZQVChatGroupModel& group) {
  return groupListRun("UPDATE " + quoteSqlIdentifier(groupListTable()) +
                 " SET 'maxUsers' = ?,'groupType' = ?,'userCount' = ?,'isMaster' = ?,'isManager' = ?,'groupName' = ?,"
                 "'groupNickName' = ?,'avatars' = ?,'managers' = ?,'receiveMsgInfo' = ?,'modifTime' = ?,'classId' = ? "
                 "WHERE groupID = ?",
             {group.groupId, countValue(group.groupType), countValue(group.userCount),
              (long long)(group.isMaster ? 1 : 0), (long long)(group.isManager ? 1 : 0), group.groupName,
              group.groupNickName, ZQVChatBaseDB::archive(textArray(group.avatars)),
              ZQVChatBaseDB::archive(textArray(group.managers)), ZQVChatBaseDB::archive(sys::Json::object()),
              ZQVCacheTime::currentTime(), group.classId, group.groupId});
}

bool ZQVChatGroupListDB::deleteGroup(const std::string& groupId) {
  if (!ZQVObjectUtil::isValidString(groupId) || !createTableOrColumnWithGroupList()) return false;
  return groupListRun("DELETE FROM " + quoteSqlIdentifier(groupListTable()) + " WHERE groupID = ?", {groupId});
}

// Empties the table but keeps it. The ids are AUTOINCREMENT, so SQLite does not give out old ones
// again and later groups still sort by insertion.
bool ZQVChatGroupListDB::deleteAllGroups() {
  if (!createTableOrColumnWithGroupList()) return false;
  return groupListRun("DELETE FROM " + quoteSqlIdentifier(groupListTable()), {});
}

// Within this class only the batch write calls this. A caller of the single insert, update or
// delete methods that wants observers to reload has to post it itself.
void ZQVChatGroupListDB::postNotificationWithGroupChanged() {
  sys::NotificationCenter::defaultCenter().post(kChangedNotification);
}
