#include "notices/ZQVOperationGroupNotice.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "server/ServerHooks.h"
#include "server/SharedDatabase.h"
#include "server/SqlValue.h"

namespace group_notice_facade_detail {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS GROUP_NOTICE_RECEIVE (userId TEXT, noticeid TEXT, title TEXT, sendid TEXT, "
    "content TEXT, sendTime TEXT, groupid TEXT, groupName TEXT, unreadCount TEXT, sendName TEXT, "
    "PRIMARY KEY (userId, noticeid, groupid))";

std::optional<std::string> currentUser() {
  auto userId = signedInUserId();
  if (!userId || userId->empty()) return std::nullopt;
  return userId;
}

SharedDatabase::Lock openDatabase() { return ZQVGroupNoticeDatabaseOperation::openDatabase(); }

// Whether the database is open with the bulletin table in it.
bool ready(const SharedDatabase::Lock& db) { return db && execSql(*db, kCreate, {}); }

}  // namespace group_notice_facade_detail

using namespace group_notice_facade_detail;

bool ZQVOperationGroupNotice::addReceiveModelToDB(const ZQVGroupNoticeModel& n) {
  auto userId = currentUser();
  if (!userId) return false;
  auto db = openDatabase();
  if (!ready(db)) return false;
  return execSql(*db,
                 "INSERT OR REPLACE INTO GROUP_NOTICE_RECEIVE (userId, noticeid, title, sendid, content, sendTime, "
                 "groupid, groupName, unreadCount, sendName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {*userId, n.noticeid, n.title, n.sendid, n.content, n.sendTime, n.groupid, n.groupName,
                  n.unreadCount, n.sendName});
}

std::vector<ZQVGroupNoticeModel> ZQVOperationGroupNotice::receivedNotices(const std::string& groupid) {
  std::vector<ZQVGroupNoticeModel> notices;
  auto userId = currentUser();
  if (!userId) return notices;
  auto db = openDatabase();
  if (!ready(db)) return notices;
  try {
    SQLite::Statement rows(*db,
                           "SELECT noticeid, title, sendid, content, sendTime, groupid, groupName, unreadCount, "
                           "sendName FROM GROUP_NOTICE_RECEIVE WHERE userId = ? AND groupid = ? ORDER BY rowid");
    bindSqlArgs(rows, {*userId, groupid});
    while (rows.executeStep()) {
      ZQVGroupNoticeModel n;
      std::string* fields[] = {&n.noticeid, &n.title,     &n.sendid,       &n.content, &n.sendTime,
                               &n.groupid,  &n.groupName, &n.unreadCount, &n.sendName};
      for (int i = 0; i < 9; ++i) *fields[i] = rows.getColumn(i).getString();
      notices.push_back(std::move(n));
    }
  } catch (const std::exception&) {
  }
  return notices;
}

long long ZQVOperationGroupNotice::countReceiveSession() {
  auto userId = currentUser();
  if (!userId) return 0;
  auto db = openDatabase();
  if (!ready(db)) return 0;
  try {
    SQLite::Statement sum(*db, "SELECT SUM(CAST(unreadCount AS INTEGER)) FROM GROUP_NOTICE_RECEIVE WHERE userId = ?");
    bindSqlArgs(sum, {*userId});
    if (sum.executeStep() && !sum.getColumn(0).isNull()) return sum.getColumn(0).getInt64();
  } catch (const std::exception&) {
  }
  return 0;
}
