/*
 * Copies seven columns by name, so a query must select all of them, in whatever order; the
 * record's other fields stay as the caller left them.
 */
#include "groups/ChatPersonRow.h"

#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatPersonModel.h"

void readChatPersonColumns(SQLite::Statement& row, ZQVChatPersonModel& p) {
  p.userId = ZQVChatBaseDB::columnText(row, "userId");
  p.realName = ZQVChatBaseDB::columnText(row, "realName");
  p.avatar = ZQVChatBaseDB::columnText(row, "avatar");
  p.mobile = ZQVChatBaseDB::columnText(row, "mobile");
  p.userType = ZQVChatBaseDB::columnText(row, "userType");
  p.sex = ZQVChatBaseDB::columnText(row, "sex");
  p.isImUser = ZQVChatBaseDB::columnText(row, "isImUser");
}
