#pragma once
#include <string>
#include <vector>

#include "notices/ZQVNotificationModel.h"

namespace SQLite {
class Statement;
}
class SqlConnection;

// The columns of the notice tables and the notice fields they hold (same names).
struct ZQVNotificationColumn {
  const char* name;
  std::string ZQVNotificationModel::*field;
};

// The 26 columns of the received-notice table, in the order of its creating statement.
const std::vector<ZQVNotificationColumn>& receivedNotificationColumns();
// The 19 columns of the sent-notice table, in the order of its creating statement.
const std::vector<ZQVNotificationColumn>& sentNotificationColumns();

// "CREATE TABLE <table> (a text,b text,...)".
std::string notificationCreateSql(const std::string& quotedTable, const std::vector<ZQVNotificationColumn>& columns);
// One INSERT of every column, its values bound from the notice.
bool insertNotification(SqlConnection& db, const std::string& quotedTable,
                        const std::vector<ZQVNotificationColumn>& columns, const ZQVNotificationModel& notice);
// Overwrites every other column of the rows with the notice's id.
bool updateNotification(SqlConnection& db, const std::string& quotedTable,
                        const std::vector<ZQVNotificationColumn>& columns, const ZQVNotificationModel& notice);
// Sets the fields of a notice from the current row (a NULL column gives an empty field).
void readNotification(SQLite::Statement& row, const std::vector<ZQVNotificationColumn>& columns,
                      ZQVNotificationModel& notice);
