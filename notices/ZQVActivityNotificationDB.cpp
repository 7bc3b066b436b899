#include "notices/ZQVActivityNotificationDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVNotificationDatabaseOperation.h"

namespace activity_notification_db_detail {

using Db = ZQVNotificationDatabaseOperation;
using A = ZQVActivityNotificationModel;

struct ActivityColumn {
  const char* name;
  std::string A::*field;
};

// In the order of the creating statement.
const ActivityColumn kActivityColumns[] = {
    {"activityId", &A::activityId}, {"name", &A::name},           {"keyword", &A::keyword},
    {"count", &A::count},           {"display", &A::display},     {"startTime", &A::startTime},
    {"endTime", &A::endTime},       {"releaseTime", &A::releaseTime}, {"url", &A::url},
    {"isShare", &A::isShare},       {"image", &A::image},
};

const std::string kQuotedTable = quoteSqlIdentifier(ZQVActivityNotificationDB::activityTableName());

SharedDatabase::Lock openActivityTable() {
  auto db = Db::openDatabase();
  if (db) ZQVActivityNotificationDB::create(ZQVActivityNotificationDB::activityTableName());
  return db;
}

ZQVActivityNotificationDB::Activities selectActivities(const std::string& where, const SqlArgs& args) {
  ZQVActivityNotificationDB::Activities activities;
  auto db = openActivityTable();
  if (!db) return activities;
  Db::query(*db, "SELECT * FROM " + kQuotedTable + " " + where, args, [&](SQLite::Statement& row) {
    auto activity = std::make_shared<A>();
    for (const auto& column : kActivityColumns) (*activity).*column.field = Db::text(row, column.name);
    activities.push_back(activity);
  });
  return activities;
}

}  // namespace activity_notification_db_detail

using namespace activity_notification_db_detail;

std::string ZQVActivityNotificationDB::activityTableName() { return "ACTIVITY_NOTIFICATION_RECEIVE"; }

bool ZQVActivityNotificationDB::create(const std::string& table) {
  auto db = Db::openDatabase();
  if (!db) return false;
  if (Db::tableExists(*db, table)) {
    Db::addTextColumnIfMissing(*db, table, "isShare");
    return false;
  }
  std::string sql = "CREATE TABLE " + quoteSqlIdentifier(table) + " (";
  bool first = true;
  for (const auto& column : kActivityColumns) {
    sql += std::string(first ? "" : ",") + column.name + " text";
    first = false;
  }
  return execSql(*db, sql + ")", {});
}

void ZQVActivityNotificationDB::emptyTable() {
  if (auto db = openActivityTable()) execSql(*db, "DELETE FROM " + kQuotedTable, {});
}

bool ZQVActivityNotificationDB::addItem(const Activity& activity) {
  if (!activity) return false;
  auto db = openActivityTable();
  if (!db) return false;
  activity->fillUp();
  std::string names, marks;
  SqlArgs args;
  for (const auto& column : kActivityColumns) {
    names += std::string(names.empty() ? "" : ",") + column.name;
    marks += marks.empty() ? "?" : ",?";
    args.emplace_back((*activity).*column.field);
  }
  return execSql(*db, "INSERT INTO " + kQuotedTable + " (" + names + ") VALUES (" + marks + ")", args);
}

bool ZQVActivityNotificationDB::updateItem(const Activity& activity) {
  if (!activity) return false;
  auto db = openActivityTable();
  if (!db) return false;
  activity->fillUp();
  std::string sets;
  SqlArgs args;
  for (const auto& column : kActivityColumns) {
    if (column.field == &A::activityId) continue;
    sets += std::string(sets.empty() ? "" : ",") + column.name + " = ?";
    args.emplace_back((*activity).*column.field);
  }
  args.emplace_back(activity->activityId);
  return execSql(*db, "UPDATE " + kQuotedTable + " SET " + sets + " WHERE activityId = ?", args);
}

void ZQVActivityNotificationDB::deleteItem(const std::string& activityId) {
  if (auto db = openActivityTable()) execSql(*db, "DELETE FROM " + kQuotedTable + " WHERE activityId = ?", {activityId});
}

ZQVActivityNotificationDB::Activity ZQVActivityNotificationDB::getItem(const std::string& activityId) {
  auto activities = selectActivities("WHERE activityId = ?", {activityId});
  return activities.empty() ? nullptr : activities.back();
}

ZQVActivityNotificationDB::Activity ZQVActivityNotificationDB::newActivityNotification() {
  auto activities = selectActivities("ORDER BY startTime DESC LIMIT ?, ?", {0LL, 1LL});
  return activities.empty() ? nullptr : activities.front();
}

ZQVActivityNotificationDB::Activities ZQVActivityNotificationDB::getArray() {
  return selectActivities("ORDER BY startTime DESC", {});
}
