/*
 * Runs statements and reads single person rows for the tables that hold people. The database is
 * named anew by ZQVChatBaseDB::dbName at each call, so the helpers follow a change of user.
 */
#include "groups/ZQVChatPeopleRows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatRecords.h"
#include "server/ZQVCacheDB.h"

namespace chat_people_rows {

bool run(const std::string& sql, const SqlArgs& args) {
  return ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), sql, args);
}

std::shared_ptr<ZQVChatPersonModel> loadPerson(const std::string& table, bool withRequest, const std::string& userId) {
  std::shared_ptr<ZQVChatPersonModel> found;
  // The column numbers below depend on this order. The four shared columns come first, so 0 to 3
  // mean the same in both lists; 4 and 5 exist only with `withRequest`.
  const std::string columns = withRequest ? "userId, realName, headPortrait, isFromFriendList, addStatus, reason"
                                          : "userId, realName, headPortrait, isFromFriendList";
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  // A table name cannot be bound as a parameter, so it is quoted into the text, while the user id
  // is bound.
  auto row = ZQVCacheDB::executeQueryDB(db, "SELECT " + columns + " FROM " + quoteSqlIdentifier(table) + " WHERE userId = ?",
                                        {userId});
  if (row && row->executeStep()) {
    found = std::make_shared<ZQVChatPersonModel>();
    found->userId = row->getColumn(0).getString();
    found->realName = row->getColumn(1).getString();
    found->headPortrait = row->getColumn(2).getString();
    found->isFromFriendList = row->getColumn(3).getString();
    if (withRequest) {
      found->addStatus = row->getColumn(4).getString();
      found->reason = row->getColumn(5).getString();
    }
  }
  ZQVCacheDB::closeDatabaseWithDB(db, row);
  return found;
}

}  // namespace chat_people_rows
