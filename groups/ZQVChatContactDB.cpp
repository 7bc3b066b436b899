#include "groups/ZQVChatContactDB.h"

#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatPeopleRows.h"
#include "groups/ZQVChatRecords.h"

namespace contact_db_detail {

bool ensureContacts() {
  const std::string table = ZQVChatBaseDB::tableNameWithContact();
  return ZQVChatBaseDB::createTable(table, "CREATE TABLE IF NOT EXISTS " + quoteSqlIdentifier(table) +
                                               " (userId TEXT PRIMARY KEY, realName TEXT, headPortrait TEXT, "
                                               "isFromFriendList TEXT)");
}

}  // namespace contact_db_detail

bool ZQVChatContactDB::insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons) {
  if (!contact_db_detail::ensureContacts()) return false;
  bool ok = true;
  for (const auto& p : persons) {
    if (!p || p->userId.empty()) continue;
    ok = chat_people_rows::run("INSERT OR REPLACE INTO " + quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithContact()) +
                                   " (userId, realName, headPortrait, isFromFriendList) VALUES (?, ?, ?, ?)",
                               {p->userId, p->realName, p->headPortrait, p->isFromFriendList}) &&
         ok;
  }
  return ok;
}

bool ZQVChatContactDB::deletePerson(const std::string& userId) {
  if (!contact_db_detail::ensureContacts()) return false;
  return chat_people_rows::run("DELETE FROM " + quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithContact()) + " WHERE userId = ?",
                               {userId});
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatContactDB::loadPerson(const std::string& userId) {
  if (!contact_db_detail::ensureContacts()) return nullptr;
  return chat_people_rows::loadPerson(ZQVChatBaseDB::tableNameWithContact(), false, userId);
}
