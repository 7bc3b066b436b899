/*
 * Keeps the school's colleagues in an SQLite table and tells one delegate about progress and
 * changes. The helpers in colleagues_db_detail hold the SQL and work on an open connection, while
 * the class methods make sure the table exists, open the database and report the outcome. Bulk
 * writes pass through writeAll, one transaction under writeLock, with isUpdate_ marking that one
 * is running. Progress is posted to the main queue, whereas insertEnd is called directly on the
 * writing thread.
 */
#include "contacts/screens/ZQVMyColleaguesDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "contacts/screens/ZQVColleagueModel.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatBaseDB.h"
#include "server/SqlConnection.h"
#include "server/SqlValue.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "sys/DispatchQueue.h"

namespace colleagues_db_detail {

std::string table() { return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithMyColleagues()); }

// The table does not make userId unique, so keeping one row per user is up to the code that
// writes.
std::string createSql() {
  return "CREATE TABLE IF NOT EXISTS " + table() +
         " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'userId' TEXT, 'realName' TEXT, "
         "'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, 'sex' TEXT, 'isImUser' TEXT, 'insertTime' TEXT, "
         "'modifTime' TEXT)";
}

// Look-ups by user id stay quick on a school of thousands.
bool ensureTable(const std::string& dbName) {
  return ZQVCacheDB::createTableWithIndexes(
      dbName, ZQVChatBaseDB::tableNameWithMyColleagues(), createSql(),
      {{"tbl_colleagues_userId", "CREATE INDEX IF NOT EXISTS tbl_colleagues_userId ON tbl_colleagues (userId)"}});
}

// Whether the user has a row; nothing when the table cannot be read, which is not "absent".
std::optional<bool> exists(SqlConnection& db, const std::string& userId) {
  bool found = false;
  const bool read = readSqlRows(db, "SELECT COUNT(*) FROM " + table() + " WHERE userId = ?", {userId},
                                [&found](SQLite::Statement& row) {
                                  found = row.getColumn(0).getInt64() > 0;
                                  return false;
                                });
  if (!read) return std::nullopt;
  return found;
}

bool insertWith(SqlConnection& db, const ZQVColleagueModel& c) {
  const std::string now = ZQVCacheTime::currentTime();
  return execSql(db,
                 "INSERT INTO " + table() +
                     " ('userId','realName','avatar','mobile','userType','sex','isImUser','insertTime','modifTime') "
                     "VALUES (?,?,?,?,?,?,?,?,?)",
                 {c.userId, c.realName, c.avatar, c.mobile, c.userType, c.sex, c.isImUser, now, now});
}

// insertTime is left out on purpose of the SET list, so a row keeps the time it was first stored.
// The user id is bound last because its placeholder is in the WHERE clause.
bool updateWith(SqlConnection& db, const ZQVColleagueModel& c) {
  return execSql(db,
                 "UPDATE " + table() +
                     " SET 'realName' = ?,'avatar' = ?,'mobile' = ?,'userType' = ?,'sex' = ?,'isImUser' = ?, "
                     "'modifTime' = ? WHERE userId = ?",
                 {c.realName, c.avatar, c.mobile, c.userType, c.sex, c.isImUser, ZQVCacheTime::currentTime(), c.userId});
}

// Columns are read by name, so the SELECT * queries do not depend on column order. The row id and
// the two times are not carried into the model.
std::shared_ptr<ZQVColleagueModel> readRow(SQLite::Statement& row) {
  auto c = std::make_shared<ZQVColleagueModel>();
  c->userId = ZQVChatBaseDB::columnText(row, "userId");
  c->realName = ZQVChatBaseDB::columnText(row, "realName");
  c->avatar = ZQVChatBaseDB::columnText(row, "avatar");
  c->mobile = ZQVChatBaseDB::columnText(row, "mobile");
  c->userType = ZQVChatBaseDB::columnText(row, "userType");
  c->sex = ZQVChatBaseDB::columnText(row, "sex");
  c->isImUser = ZQVChatBaseDB::columnText(row, "isImUser");
  return c;
}

// Bulk writes never interleave.
std::mutex& writeLock() {
  static std::mutex lock;
  return lock;
}

// Writes the models inside one transaction, reporting each new percentage; false rolls back.
bool writeAll(SqlConnection& db, const ZQVMyColleaguesDB::Colleagues& colleagues, bool emptyFirst) {
  try {
    // The transaction rolls back when it is destroyed without a commit, so each early return below
    // undoes everything, including the DELETE. A failed replacement therefore leaves the old rows
    // in place.
    SQLite::Transaction transaction(db);
    if (emptyFirst && !execSql(db, "DELETE FROM " + table(), {})) return false;
    const int count = static_cast<int>(colleagues.size());
    int lastPercent = -1;
    for (int i = 0; i < count; ++i) {
      // A null entry is skipped but still counts towards the progress.
      if (const auto& c = colleagues[static_cast<std::size_t>(i)]) {
        // Worth asking even after the table was emptied: if the list holds a user twice, the
        // second entry updates the row the first one made.
        const auto stored = exists(db, c->userId);
        if (!stored) return false;  // an insert could make a second row
        const bool ok = *stored ? updateWith(db, *c) : insertWith(db, *c);
        if (!ok) return false;
      }
      const int percent = ZQVMyColleaguesDB::progressPercent(i, count);
      // Sends a message only when the whole number changes: 1000 colleagues lead to about 100
      // messages, not 1000. The last one, 100%, goes out before the commit, so the return value is
      // what tells success.
      if (percent != lastPercent) {
        lastPercent = percent;
        ZQVMyColleaguesDB::sendProgressWithCurrindex(i, count);
      }
    }
    transaction.commit();
    return true;
  } catch (const SQLite::Exception&) {
    return false;
  }
}

}  // namespace colleagues_db_detail

using namespace colleagues_db_detail;

ZQVMyColleaguesDB& ZQVMyColleaguesDB::instance() {
  static ZQVMyColleaguesDB shared;
  return shared;
}

// There is one delegate at a time; a new one replaces the last. It is held weakly, so registering
// does not keep it alive.
void ZQVMyColleaguesDB::addDelegate(const std::weak_ptr<ZQVMyColleaguesDBDelegate>& delegate) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = delegate;
}

void ZQVMyColleaguesDB::removeDelegate() {
  std::lock_guard lock(delegateMutex_);
  delegate_.reset();
}

// Hands out a strong pointer and drops the mutex on return, so the delegate stays alive during a
// callback and may call removeDelegate from inside it.
std::shared_ptr<ZQVMyColleaguesDBDelegate> ZQVMyColleaguesDB::delegate() const {
  std::lock_guard lock(delegateMutex_);
  return delegate_.lock();
}

bool ZQVMyColleaguesDB::createTableOrColumnWithMyColleagues() { return ensureTable(ZQVChatBaseDB::dbName()); }

std::optional<bool> ZQVMyColleaguesDB::checkColleaguesExistWithColleagues(const ZQVColleagueModel& colleague) {
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  if (!db) return std::nullopt;
  return exists(*db, colleague.userId);
}

// Newest change first; modifTime is a TEXT column, so this is a text sort. An empty table also
// gives nullopt, so callers cannot tell it from a failed read.
std::optional<ZQVMyColleaguesDB::Colleagues> ZQVMyColleaguesDB::loadAllColleagues() {
  if (!createTableOrColumnWithMyColleagues()) return std::nullopt;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  auto rows = ZQVCacheDB::executeQueryDB(db, "SELECT * FROM " + table() + " ORDER BY modifTime DESC");
  if (!rows) return std::nullopt;
  Colleagues colleagues;
  try {
    while (rows->executeStep()) colleagues.push_back(readRow(*rows));
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  }
  if (colleagues.empty()) return std::nullopt;
  return colleagues;
}

// A null result covers an invalid id, an unknown user and a failed read alike.
std::shared_ptr<ZQVColleagueModel> ZQVMyColleaguesDB::loadColleaguesWithColleagueID(const std::string& userId) {
  if (!ZQVObjectUtil::isValidString(userId) || !createTableOrColumnWithMyColleagues()) return nullptr;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  auto rows = ZQVCacheDB::executeQueryDB(db, "SELECT * FROM " + table() + " WHERE userId = ?", {userId});
  try {
    if (rows && rows->executeStep()) return readRow(*rows);
  } catch (const SQLite::Exception&) {
  }
  return nullptr;
}

bool ZQVMyColleaguesDB::insertOrUpdateColleagues(const Colleagues& colleagues) {
  auto& shared = instance();
  // Refuses instead of waiting while another bulk write is marked as running. The caller gets
  // false, the same as for an empty list or a failed write.
  if (shared.isUpdate_.exchange(true)) return false;
  std::lock_guard lock(writeLock());
  bool written = false;
  if (!colleagues.empty() && createTableOrColumnWithMyColleagues()) {
    if (auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName())) written = writeAll(*db, colleagues, false);
  }
  // insertEnd runs on this thread with writeLock still held and isUpdate_ still set. A delegate
  // must not call replaceAllColleagues from inside it, as the mutex is not recursive; an
  // insertOrUpdateColleagues call there just returns false.
  if (written) sendDelegateMsg();
  shared.isUpdate_ = false;
  return written;
}

// Waits for its turn, unlike insertOrUpdateColleagues, and sets the flag once it has the lock. An
// empty list is valid: it clears the table and returns true. The caller names the database, so the
// write need not go to the current one.
bool ZQVMyColleaguesDB::replaceAllColleagues(const Colleagues& colleagues, const std::string& dbName) {
  auto& shared = instance();
  std::lock_guard lock(writeLock());
  shared.isUpdate_ = true;
  bool written = false;
  if (ensureTable(dbName)) {
    if (auto db = ZQVCacheDB::openDatabaseWithDBName(dbName)) written = writeAll(*db, colleagues, true);
  }
  // Sent on failure too, so a delegate waiting for the end of the update is released either way.
  sendDelegateMsg();
  shared.isUpdate_ = false;
  return written;
}

// Expects that the user has no row yet, since it does not look for one;
// checkColleaguesExistWithColleagues answers that. Neither this nor updateColleague notifies the
// delegate.
bool ZQVMyColleaguesDB::insertColleague(const ZQVColleagueModel& colleague) {
  if (!createTableOrColumnWithMyColleagues()) return false;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  return db && insertWith(*db, colleague);
}

bool ZQVMyColleaguesDB::updateColleague(const ZQVColleagueModel& colleague) {
  if (!createTableOrColumnWithMyColleagues()) return false;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  return db && updateWith(*db, colleague);
}

bool ZQVMyColleaguesDB::deleteColleagueWithColleagueID(const std::string& userId) {
  if (!ZQVObjectUtil::isValidString(userId) || !createTableOrColumnWithMyColleagues()) return false;
  const bool ok =
      ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), "DELETE FROM " + table() + " WHERE userId = ?", {userId});
  // The delegate is told whether or not the delete worked; only the return value shows which.
  sendDelegateMsg();
  return ok;
}

bool ZQVMyColleaguesDB::deleteAllColleagues() {
  if (!createTableOrColumnWithMyColleagues()) return false;
  const bool ok = ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), "DELETE FROM " + table());
  sendDelegateMsg();
  return ok;
}

void ZQVMyColleaguesDB::sendDelegateMsg() {
  if (auto d = instance().delegate()) d->insertEnd();
}

// Index 3 of 8 is 37.5 and is cut to 37. The last index is set to 100 outright, because 7 of 8
// would otherwise stop at 87. An allCount of zero or less gives 0 and avoids the division.
int ZQVMyColleaguesDB::progressPercent(int index, int allCount) {
  if (allCount <= 0) return 0;
  if (index == allCount - 1) return 100;
  return static_cast<int>(static_cast<float>(index) / static_cast<float>(allCount) * 100.0f);
}

void ZQVMyColleaguesDB::sendProgressWithCurrindex(int index, int allCount) {
  std::weak_ptr<ZQVMyColleaguesDBDelegate> weak = instance().delegate();
  // With nobody listening, nothing is queued. The delegate can still go away before the main queue
  // gets to the block, so it is locked again there.
  if (weak.expired()) return;
  const std::string text = std::to_string(progressPercent(index, allCount)) + "%";
  sys::mainQueue().async([weak, text] {
    if (auto d = weak.lock()) d->updateProgress(text);
  });
}
