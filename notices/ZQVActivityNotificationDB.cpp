/*
 * Stores activity notices in one SQLite table of text columns, with a single column list behind
 * the creating, inserting, updating and reading. Row operations start at openActivityTable, which
 * opens the database, makes the table or adds its isShare column, and returns the lock they hold
 * until they end. Reads turn rows into models through resultSetToModel; readActivities keeps a
 * failed read apart from an empty result, while selectActivities folds both into an empty list.
 */
#include "notices/ZQVActivityNotificationDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/SqlIndexes.h"
#include "server/SqlValue.h"

namespace activity_notification_db_detail {

using Db = ZQVNotificationDatabaseOperation;
using A = ZQVActivityNotificationModel;

struct ActivityColumn {
  const char* name;
  std::string A::*field;  // none for isShare, which a record may leave unset
};

// In the order of the creating statement.
const ActivityColumn kActivityColumns[] = {
    {"activityId", &A::activityId}, {"name", &A::name},           {"keyword", &A::keyword},
    {"count", &A::count},           {"display", &A::display},     {"startTime", &A::startTime},
    {"endTime", &A::endTime},       {"releaseTime", &A::releaseTime}, {"url", &A::url},
    {"isShare", nullptr},           {"image", &A::image},
};

// The null member pointer marks isShare, whose optional is bound as text when set and as SQL NULL
// when not. Both writers call fillUp first, which turns an unset value into "1".
SqlValue valueOf(const A& activity, const ActivityColumn& column) {
  if (column.field) return activity.*column.field;
  return activity.isShare ? SqlValue(*activity.isShare) : SqlValue(nullptr);
}

const std::string kQuotedTable = quoteSqlIdentifier(ZQVActivityNotificationDB::activityTableName());

SharedDatabase::Lock openActivityTable() {
  auto db = Db::openDatabase();
  // The result is ignored because false also means that the table was already there. create opens
  // the database again while this lock is held, so the lock has to allow nesting on one thread.
  if (db) ZQVActivityNotificationDB::create(ZQVActivityNotificationDB::activityTableName());
  return db;
}

// The activities the query finds; nothing when the table cannot be opened or read.
std::optional<ZQVActivityNotificationDB::Activities> readActivities(const std::string& where, const SqlArgs& args) {
  ZQVActivityNotificationDB::Activities activities;
  auto db = openActivityTable();
  if (!db) return std::nullopt;
  const bool done =
      Db::query(*db, "SELECT * FROM " + kQuotedTable + " " + where, args,
                [&](SQLite::Statement& row) { activities.push_back(ZQVActivityNotificationDB::resultSetToModel(row)); });
  // Rows gathered before a failure are dropped, so a partial list never passes for a whole one.
  if (!done) return std::nullopt;
  return activities;
}

ZQVActivityNotificationDB::Activities selectActivities(const std::string& where, const SqlArgs& args) {
  return readActivities(where, args).value_or(ZQVActivityNotificationDB::Activities());
}

}  // namespace activity_notification_db_detail

using namespace activity_notification_db_detail;

std::string ZQVActivityNotificationDB::activityTableName() { return "ACTIVITY_NOTIFICATION_RECEIVE"; }

bool ZQVActivityNotificationDB::create(const std::string& table) {
  auto db = Db::openDatabase();
  if (!db) return false;
  if (Db::tableExists(*db, table)) {
    columnIsShare(table);
    return false;
  }
  std::string sql = "CREATE TABLE " + quoteSqlIdentifier(table) + " (";
  bool first = true;
  for (const auto& column : kActivityColumns) {
    // Builds "activityId text,name text" and so on up to "image text"; the closing bracket is
    // added in the makeTable call.
    sql += std::string(first ? "" : ",") + column.name + " text";
    first = false;
  }
  bool made = false;
  makeTable(*db, table, sql + ")", &made);
  return made;
}

void ZQVActivityNotificationDB::columnIsShare(const std::string& table) {
  if (auto db = Db::openDatabase()) Db::addTextColumnIfMissing(*db, table, "isShare");
}

ZQVActivityNotificationDB::Activity ZQVActivityNotificationDB::resultSetToModel(SQLite::Statement& row) {
  auto activity = std::make_shared<A>();
  for (const auto& column : kActivityColumns) {
    if (column.field) (*activity).*column.field = Db::text(row, column.name);
  }
  // A row stored before the column came holds no value there: the activity reads as not saying.
  try {
    // getColumn throws when the result has no such column; the empty handler then leaves isShare
    // unset, just as a NULL does.
    if (!row.getColumn("isShare").isNull()) activity->isShare = Db::text(row, "isShare");
  } catch (const SQLite::Exception&) {
  }
  return activity;
}

void ZQVActivityNotificationDB::emptyTable() {
  if (auto db = openActivityTable()) execSql(*db, "DELETE FROM " + kQuotedTable, {});
}

// Neither this method nor the table's definition rejects a repeated activityId, so adding the same
// activity twice leaves two rows. fillUp changes the caller's own model.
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
    // Names, marks and arguments grow in the same pass, so each mark is bound to the value of the
    // column at its position.
    args.push_back(valueOf(*activity, column));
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
    // The id is the key of the WHERE clause, so it stays out of SET and is bound last, after the
    // ten set values. isShare has a null member pointer, which does not match here, so it is
    // updated too.
    if (column.field == &A::activityId) continue;
    sets += std::string(sets.empty() ? "" : ",") + column.name + " = ?";
    args.push_back(valueOf(*activity, column));
  }
  args.emplace_back(activity->activityId);
  return execSql(*db, "UPDATE " + kQuotedTable + " SET " + sets + " WHERE activityId = ?", args);
}

void ZQVActivityNotificationDB::deleteItem(const std::string& activityId, const std::string&) {
  if (auto db = openActivityTable()) execSql(*db, "DELETE FROM " + kQuotedTable + " WHERE activityId = ?", {activityId});
}

ZQVActivityNotificationDB::Activity ZQVActivityNotificationDB::getItem(const std::string& activityId) {
  // Null stands both for no such activity and for a failed read; readItem tells the two apart.
  return readItem(activityId).value_or(nullptr);
}

std::optional<ZQVActivityNotificationDB::Activity> ZQVActivityNotificationDB::readItem(const std::string& activityId) {
  auto activities = readActivities("WHERE activityId = ?", {activityId});
  if (!activities) return std::nullopt;
  // The null is a value held by the optional, meaning that the read worked and found nothing. Of
  // several rows with the id, the last one read wins.
  return activities->empty() ? nullptr : activities->back();
}

ZQVActivityNotificationDB::Activity ZQVActivityNotificationDB::newActivityNotification() {
  // The limit skips 0 rows and takes 1. startTime is a text column, so the order is that of text:
  // "2020-10-01" counts as later than "2020-09-30", but "9" as later than "10".
  auto activities = selectActivities("ORDER BY startTime DESC LIMIT ?, ?", {0LL, 1LL});
  return activities.empty() ? nullptr : activities.front();
}

ZQVActivityNotificationDB::Activities ZQVActivityNotificationDB::getArray() {
  return selectActivities("ORDER BY startTime DESC", {});
}
