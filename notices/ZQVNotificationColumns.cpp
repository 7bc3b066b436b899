/*
 * Maps notice columns to ZQVNotificationModel members in two lists, and builds the CREATE, INSERT
 * and UPDATE statements and the row reads from whichever list the caller passes. A column added to
 * a list thus reaches new tables, writes and reads together. A table that already exists must gain
 * that column separately, or an INSERT naming it fails.
 */
#include "notices/ZQVNotificationColumns.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/SqlValue.h"

using M = ZQVNotificationModel;

const std::vector<ZQVNotificationColumn>& receivedNotificationColumns() {
  static const std::vector<ZQVNotificationColumn> columns = {
      {"loginUserId", &M::loginUserId}, {"classId", &M::classId},         {"className", &M::className},
      {"modifTime", &M::modifTime},     {"unreadCount", &M::unreadCount}, {"notieId", &M::notieId},
      {"sendUserId", &M::sendUserId},   {"sendRealName", &M::sendRealName}, {"sendAvatar", &M::sendAvatar},
      {"pushType", &M::pushType},       {"title", &M::title},             {"content", &M::content},
      {"sendTime", &M::sendTime},       {"status", &M::status},           {"imageUrl", &M::imageUrl},
      {"imageThumb", &M::imageThumb},   {"tag", &M::tag},                 {"contentId", &M::contentId},
      {"applyStatus", &M::applyStatus}, {"objectType", &M::objectType},   {"objectIds", &M::objectIds},
      {"teacherIds", &M::teacherIds},   {"objectNames", &M::objectNames}, {"objectCodes", &M::objectCodes},
      {"receiveUserName", &M::receiveUserName}, {"rUserId", &M::rUserId},
  };
  return columns;
}

const std::vector<ZQVNotificationColumn>& sentNotificationColumns() {
  // Seven received columns have no place here: imageUrl, imageThumb, contentId, applyStatus,
  // teacherIds, objectCodes and receiveUserName. A notice written with this list loses them.
  static const std::vector<ZQVNotificationColumn> columns = {
      {"loginUserId", &M::loginUserId}, {"classId", &M::classId},         {"className", &M::className},
      {"modifTime", &M::modifTime},     {"unreadCount", &M::unreadCount}, {"notieId", &M::notieId},
      {"sendUserId", &M::sendUserId},   {"sendRealName", &M::sendRealName}, {"sendAvatar", &M::sendAvatar},
      {"pushType", &M::pushType},       {"title", &M::title},             {"content", &M::content},
      {"sendTime", &M::sendTime},       {"status", &M::status},           {"tag", &M::tag},
      {"rUserId", &M::rUserId},         {"objectType", &M::objectType},   {"objectIds", &M::objectIds},
      {"objectNames", &M::objectNames},
  };
  return columns;
}

std::string notificationCreateSql(const std::string& quotedTable, const std::vector<ZQVNotificationColumn>& columns) {
  std::string sql = "CREATE TABLE " + quotedTable + " (";
  // The comma goes before each column but the first, so columns a and b give "(a text,b text)".
  // Names go in unquoted, which works because they come from the fixed lists above.
  for (std::size_t i = 0; i < columns.size(); ++i) sql += std::string(i ? "," : "") + columns[i].name + " text";
  return sql + ")";
}

bool insertNotification(SqlConnection& db, const std::string& quotedTable,
                        const std::vector<ZQVNotificationColumn>& columns, const ZQVNotificationModel& notice) {
  std::string names, marks;
  SqlArgs args;
  // Name, mark and value are added in the same pass, so the nth "?" always belongs to the nth
  // name. Three columns give "?,?,?" and three arguments.
  for (const auto& column : columns) {
    names += std::string(names.empty() ? "" : ",") + column.name;
    marks += std::string(marks.empty() ? "?" : ",?");
    args.emplace_back(notice.*column.field);
  }
  return execSql(db, "INSERT INTO " + quotedTable + " (" + names + ") VALUES (" + marks + ")", args);
}

bool updateNotification(SqlConnection& db, const std::string& quotedTable,
                        const std::vector<ZQVNotificationColumn>& columns, const ZQVNotificationModel& notice) {
  std::string sets;
  SqlArgs args;
  for (const auto& column : columns) {
    // The id picks the rows and is not overwritten, so it stays out of the SET list.
    if (std::string(column.name) == "notieId") continue;
    sets += std::string(sets.empty() ? "" : ",") + column.name + " = ?";
    args.emplace_back(notice.*column.field);
  }
  // Must be appended after the loop: the WHERE mark is the last "?" in the statement.
  args.emplace_back(notice.notieId);
  return execSql(db, "UPDATE " + quotedTable + " SET " + sets + " WHERE notieId = ?", args);
}

void readNotification(SQLite::Statement& row, const std::vector<ZQVNotificationColumn>& columns,
                      ZQVNotificationModel& notice) {
  // Columns are looked up by name, so their order in the row does not matter, and one the row
  // lacks sets its field to "".
  for (const auto& column : columns) notice.*column.field = ZQVNotificationDatabaseOperation::text(row, column.name);
}
