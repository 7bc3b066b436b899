/*
 * Stores group bulletins in a table named after the current notice user, one row for each bulletin
 * and group pair as its updates and deletes address them. One column list drives the creating,
 * inserting, updating and reading, so a new field starts there. Each row operation opens through
 * openGroupNoticeTable, which checks the user, takes the lock and lets create bring the table up
 * to date before any SQL runs. readGroupNotices keeps a failed read apart from an empty one;
 * selectGroupNotices and the calls built on it do not.
 */
#include "notices/ZQVGroupNoticeReceiveDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "foundation/ZQVCustomExtra.h"
#include "notices/NoticeUser.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "server/ServerHooks.h"
#include "server/SqlIndexes.h"
#include "server/SqlValue.h"

namespace group_notice_receive_detail {

using Helpers = ZQVNotificationDatabaseOperation;  // statement helpers over any open connection
using Notice = ZQVGroupNoticeReceiveDB::Notice;
using GroupNotices = ZQVGroupNoticeReceiveDB::Notices;

struct GroupNoticeColumn {
  const char* name;
  std::string ZQVGroupNoticeModel::*field;
};

// In the table's order.
constexpr GroupNoticeColumn kGroupNoticeColumns[] = {
    {"noticeid", &ZQVGroupNoticeModel::noticeid},     {"sendid", &ZQVGroupNoticeModel::sendid},
    {"sendName", &ZQVGroupNoticeModel::sendName},     {"groupid", &ZQVGroupNoticeModel::groupid},
    {"groupName", &ZQVGroupNoticeModel::groupName},   {"groupids", &ZQVGroupNoticeModel::groupids},
    {"groupNames", &ZQVGroupNoticeModel::groupNames}, {"content", &ZQVGroupNoticeModel::content},
    {"title", &ZQVGroupNoticeModel::title},           {"unreadCount", &ZQVGroupNoticeModel::unreadCount},
    {"sendTime", &ZQVGroupNoticeModel::sendTime},
};

struct GroupNoticeTable {
  std::optional<SharedDatabase::Lock> lock;  // held for the whole operation
  std::string name;                          // quoted for SQL text
  // False when there was no user or the database did not open; db() may be called only when this
  // is true.
  explicit operator bool() const { return lock && *lock; }
  SqlConnection& db() const { return **lock; }
};

GroupNoticeTable openGroupNoticeTable() {
  auto userId = NoticeUser::current();
  // Without a user tableName() would still yield a name made of the prefix alone, so leaving here
  // keeps such a table from being made.
  if (!userId || userId->empty()) return {};
  GroupNoticeTable table{std::optional<SharedDatabase::Lock>(ZQVGroupNoticeDatabaseOperation::openDatabase()),
                         quoteSqlIdentifier(ZQVGroupNoticeReceiveDB::tableName())};
  if (!table) return {};
  // Runs with the lock already held, and create opens the database again inside it, so the lock
  // must allow nesting on one thread. The result is ignored, since false also means that the table
  // existed before.
  ZQVGroupNoticeReceiveDB::create(ZQVGroupNoticeReceiveDB::tableName());
  return table;
}

// The bulletins the query finds; nothing when the table cannot be opened or read.
std::optional<GroupNotices> readGroupNotices(const std::string& where, const SqlArgs& args) {
  GroupNotices notices;
  auto table = openGroupNoticeTable();
  if (!table) return std::nullopt;
  const bool done = Helpers::query(table.db(), "SELECT * FROM " + table.name + " " + where, args, [&](SQLite::Statement& row) {
    auto notice = std::make_shared<ZQVGroupNoticeModel>();
    // Fields are read by column name, not position. SQLite appends added columns at the end, so a
    // table that gained groupids and groupNames later has another order than the list.
    for (const auto& column : kGroupNoticeColumns) (*notice).*column.field = Helpers::text(row, column.name);
    notices.push_back(notice);
  });
  // Rows collected before a failure are discarded, so callers never take a partial list for the
  // whole.
  if (!done) return std::nullopt;
  return notices;
}

GroupNotices selectGroupNotices(const std::string& where, const SqlArgs& args) {
  return readGroupNotices(where, args).value_or(GroupNotices());
}

Notice firstGroupNotice(const GroupNotices& notices) { return notices.empty() ? nullptr : notices.front(); }

}  // namespace group_notice_receive_detail

using namespace group_notice_receive_detail;

std::string ZQVGroupNoticeReceiveDB::tableName() {
  return "ZQVGROUPNOTICERECEIVE_" + NoticeUser::current().value_or("");
}

// Runs on every opening of the table, so each step must cope with work already done. True means
// only that the table was made by this call; added columns or indexes do not count.
bool ZQVGroupNoticeReceiveDB::create(const std::string& table) {
  auto db = ZQVGroupNoticeDatabaseOperation::openDatabase();
  if (!db) return false;
  const std::string quoted = quoteSqlIdentifier(table);
  bool made = false;
  if (Helpers::tableExists(*db, table)) {
    // A table from before these two columns would fail the inserts and updates, which name every
    // column of the list.
    columnGroupids(table);
    columnGroupNames(table);
  } else {
    std::string columns;
    for (const auto& column : kGroupNoticeColumns) columns += std::string(columns.empty() ? "" : ",") + column.name + " text";
    makeTable(*db, table, "CREATE TABLE " + quoted + " (" + columns + ")", &made);
  }
  // Pages pick a group's rows and order by time; every write looks a notice id up; a group's unread
  // sum visits its unread rows only. A table made by an older version gains the indexes too.
  makeTableIndexes(*db, table,
                   {SqlIndex::on(table, "_group", "(groupid, sendTime)"), SqlIndex::on(table, "_time", "(sendTime)"),
                    SqlIndex::on(table, "_notice", "(noticeid, groupid)"),
                    SqlIndex::on(table, "_unread", "(groupid) WHERE unreadCount != '0'")},
                   made);
  return made;
}

// create calls this for every table that already exists, so usually the column is there and
// nothing is added.
void ZQVGroupNoticeReceiveDB::columnGroupids(const std::string& table) {
  if (auto db = ZQVGroupNoticeDatabaseOperation::openDatabase()) Helpers::addTextColumnIfMissing(*db, table, "groupids");
}

void ZQVGroupNoticeReceiveDB::columnGroupNames(const std::string& table) {
  if (auto db = ZQVGroupNoticeDatabaseOperation::openDatabase()) {
    Helpers::addTextColumnIfMissing(*db, table, "groupNames");
  }
}

// No unique key guards the table: adding the same noticeid and groupid twice leaves two rows, and
// an unread one then counts twice in the group's sum. Look with readItem first where that matters.
bool ZQVGroupNoticeReceiveDB::addItem(const Notice& notice) {
  if (!notice) return false;
  auto table = openGroupNoticeTable();
  if (!table) return false;
  notice->fillUp();
  std::string names;
  std::string marks;
  SqlArgs args;
  for (const auto& column : kGroupNoticeColumns) {
    names += std::string(names.empty() ? "" : ",") + column.name;
    marks += std::string(marks.empty() ? "" : ",") + "?";
    // Pushed in the same pass as the name and the mark, so the three lists stay aligned.
    args.push_back((*notice).*column.field);
  }
  return execSql(table.db(), "INSERT INTO " + table.name + " (" + names + ") VALUES (" + marks + ")", args);
}

// Overwrites all columns but the two ids, so a field left empty in the model empties the stored
// one. To change a single field, start from the stored notice.
bool ZQVGroupNoticeReceiveDB::updateItem(const Notice& notice) {
  if (!notice) return false;
  auto table = openGroupNoticeTable();
  if (!table) return false;
  notice->fillUp();
  std::string sets;
  SqlArgs args;
  for (const auto& column : kGroupNoticeColumns) {
    // The same bulletin can be stored for several groups, so only both ids together pick the row.
    // They stay out of SET and are bound last, after the nine set values, in the order of the
    // WHERE clause.
    if (column.field == &ZQVGroupNoticeModel::noticeid || column.field == &ZQVGroupNoticeModel::groupid) continue;
    sets += std::string(sets.empty() ? "" : ",") + column.name + " = ?";
    args.push_back((*notice).*column.field);
  }
  args.push_back(notice->noticeid);
  args.push_back(notice->groupid);
  return execSql(table.db(), "UPDATE " + table.name + " SET " + sets + " WHERE noticeid = ? AND groupid = ?", args);
}

// Removes the bulletin from this group only; rows with the same noticeid under other groups stay.
void ZQVGroupNoticeReceiveDB::deleteItem(const std::string& noticeid, const std::string& groupid) {
  auto table = openGroupNoticeTable();
  if (table) execSql(table.db(), "DELETE FROM " + table.name + " WHERE noticeid = ? AND groupid = ?", {noticeid, groupid});
}

ZQVGroupNoticeReceiveDB::Notice ZQVGroupNoticeReceiveDB::getItem(const std::string& noticeid,
                                                                 const std::string& groupid) {
  // Null stands both for no such bulletin and for a failed read. Code that inserts when nothing is
  // found should use readItem, which tells them apart.
  return readItem(noticeid, groupid).value_or(nullptr);
}

std::optional<ZQVGroupNoticeReceiveDB::Notice> ZQVGroupNoticeReceiveDB::readItem(const std::string& noticeid,
                                                                                const std::string& groupid) {
  auto notices = readGroupNotices("WHERE noticeid = ? AND groupid = ?", {noticeid, groupid});
  if (!notices) return std::nullopt;
  // The null is a held value, meaning read but not found. If the pair was stored more than once,
  // the last row read is returned.
  return notices->empty() ? nullptr : notices->back();
}

ZQVGroupNoticeReceiveDB::Notice ZQVGroupNoticeReceiveDB::getNewItemClass(const std::string& groupid) {
  // Skips 0 rows and takes 1, so the list holds at most the group's newest bulletin;
  // firstGroupNotice turns an empty list into null.
  return firstGroupNotice(selectGroupNotices("WHERE groupid = ? ORDER BY sendTime DESC LIMIT ?, ?", {groupid, 0LL, 1LL}));
}

// `start` is the number of rows to skip, not a page number: the first page starts at 0 and the
// second at kPageSize.
ZQVGroupNoticeReceiveDB::Notices ZQVGroupNoticeReceiveDB::getArrayStartItem(long start) {
  return selectGroupNotices("ORDER BY sendTime DESC LIMIT ?, ?",
                            {static_cast<long long>(start), static_cast<long long>(kPageSize)});
}

ZQVGroupNoticeReceiveDB::Notices ZQVGroupNoticeReceiveDB::getArray(const std::string& groupid, long start) {
  // The offset is counted afresh on each call, so a newer bulletin stored between two calls pushes
  // the others down by one and the next page repeats a row.
  return selectGroupNotices("WHERE groupid = ? ORDER BY sendTime DESC LIMIT ?, ?",
                            {groupid, static_cast<long long>(start), static_cast<long long>(kPageSize)});
}

// A received bulletin names its one group in groupName; the author's kept copy lists every group in
// groupNames. Both are searched, so a group's name finds its bulletins either way.
ZQVGroupNoticeReceiveDB::Notices ZQVGroupNoticeReceiveDB::searchKey(const std::string& key) {
  // One pattern serves the three columns and is therefore bound three times, once for each mark.
  const std::string pattern = sqlLikeContains(key);
  return selectGroupNotices(
      "WHERE groupNames LIKE ? ESCAPE '\\' OR groupName LIKE ? ESCAPE '\\' OR title LIKE ? ESCAPE '\\' "
      "ORDER BY sendTime DESC",
      {pattern, pattern, pattern});
}

std::string ZQVGroupNoticeReceiveDB::getClassUnreadCount(const std::string& groupid) {
  // A failed read also shows as "0" here; readClassUnreadCount returns nothing in that case.
  return readClassUnreadCount(groupid).value_or("0");
}

std::optional<std::string> ZQVGroupNoticeReceiveDB::readClassUnreadCount(const std::string& groupid) {
  long long sum = 0;
  auto table = openGroupNoticeTable();
  if (!table) return std::nullopt;
  // The condition unreadCount != '0' repeats that of the "_unread" index, because SQLite uses a
  // partial index only when the query's own conditions imply the index's. TOTAL gives 0.0 rather
  // than NULL when no row matches, so a group with everything read yields "0".
  const bool done = Helpers::query(
      table.db(),
      "SELECT TOTAL(CAST(unreadCount AS INTEGER)) FROM " + table.name +
          " WHERE groupid = ? AND unreadCount IS NOT NULL AND unreadCount != '0'",
      {groupid}, [&](SQLite::Statement& row) { sum = static_cast<long long>(row.getColumn(0).getDouble()); });
  if (!done) return std::nullopt;
  return std::to_string(sum);
}

std::int64_t ZQVGroupNoticeReceiveDB::latestMessageTime() {
  auto newest = latestMessage();
  // The converted time is multiplied by 1000, so 1700000000 becomes 1700000000000. The result 0
  // stands for no bulletin as well as for a failed read.
  return newest ? ZQVCustomExtra::changeTimeToTimeSp(newest->sendTime) * 1000 : 0;
}

// Looks across all groups of the user; getNewItemClass does the same for one group.
ZQVGroupNoticeReceiveDB::Notice ZQVGroupNoticeReceiveDB::latestMessage() {
  return firstGroupNotice(selectGroupNotices("ORDER BY sendTime DESC LIMIT ?, ?", {0LL, 1LL}));
}

std::string ZQVGroupNoticeReceiveDB::getNewItemNotieId() {
  auto newest = latestMessage();
  // "0" stands in for the id when there is no bulletin or the read failed, so callers get no empty
  // text in those cases.
  return newest ? newest->noticeid : "0";
}

int ZQVGroupNoticeReceiveDB::tableCount(const std::string& groupid) {
  // Stays 0 when the table cannot be opened or the query fails, so 0 does not prove that the group
  // has no bulletins.
  int count = 0;
  auto table = openGroupNoticeTable();
  if (table) {
    Helpers::query(table.db(), "SELECT COUNT(*) FROM " + table.name + " WHERE groupid = ?", {groupid},
                   [&](SQLite::Statement& row) { count = row.getColumn(0).getInt(); });
  }
  return count;
}
