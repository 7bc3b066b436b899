#include "groups/ZQVChatAddFriendDB.h"

#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatPeopleRows.h"
#include "groups/ZQVChatRecords.h"

namespace add_friend_db_detail {

bool ensureFriends() {
  const std::string table = ZQVChatBaseDB::tableNameWithAddFriends();
  return ZQVChatBaseDB::createTable(table, "CREATE TABLE IF NOT EXISTS " + quoteSqlIdentifier(table) +
                                               " (userId TEXT PRIMARY KEY, realName TEXT, headPortrait TEXT, "
                                               "addStatus TEXT, reason TEXT, isFromFriendList TEXT)");
}

}  // namespace add_friend_db_detail

bool ZQVChatAddFriendDB::insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons) {
  if (!add_friend_db_detail::ensureFriends()) return false;
  bool ok = true;
  for (const auto& p : persons) {
    if (!p || p->userId.empty()) continue;
    ok = chat_people_rows::run("INSERT OR REPLACE INTO " + quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithAddFriends()) +
                                   " (userId, realName, headPortrait, addStatus, reason, isFromFriendList) "
                                   "VALUES (?, ?, ?, ?, ?, ?)",
                               {p->userId, p->realName, p->headPortrait, p->addStatus, p->reason, p->isFromFriendList}) &&
         ok;
  }
  return ok;
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatAddFriendDB::loadGroupWithPersonID(const std::string& userId) {
  if (!add_friend_db_detail::ensureFriends()) return nullptr;
  return chat_people_rows::loadPerson(ZQVChatBaseDB::tableNameWithAddFriends(), true, userId);
}
