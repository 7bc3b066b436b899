/*
 * Keeps study-feed rows in a shared SQLite database, one table per user id. Reads go through
 * selectFeed(), writes through execSql(), and both start with openFeed(), which takes the database
 * lock and creates the table if needed. The lock lives in the returned FeedTable, so it must stay
 * in scope until the last statement has run. Columns are text, so sorting by id needs a cast.
 */
#include "studyfeed/ZQVStudyDynamicDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

#include "server/ServerHooks.h"
#include "server/SharedDatabase.h"
#include "server/SqlValue.h"
#include "studyfeed/ZQVStudyDynamicModel.h"

namespace study_dynamic_db_detail {

constexpr char kStudyDatabaseName[] = "studydynamicdatabase";
using StudyOpener = ResourceDatabaseOpener<kStudyDatabaseName>;

struct FeedTable {
  std::optional<SharedDatabase::Lock> lock;  // held for the whole operation
  std::string name;                          // quoted for SQL text
  // False both for a default-made table, which has no lock, and for a lock that holds no database;
  // db() may be called only after this test.
  explicit operator bool() const { return lock && *lock; }
  SQLite::Database& db() const { return **lock; }
};

FeedTable openFeed() {
  auto userId = signedInUserId();
  if (!userId || userId->empty()) return {};
  // An identifier can't be bound as a parameter, so the name with the user id in it is quoted
  // here, once, before it is joined into SQL text.
  FeedTable table{std::optional<SharedDatabase::Lock>(StudyOpener::openDatabase()), quoteSqlIdentifier("STUDY_DYNAMIC_" + *userId)};
  if (!table) return {};
  execSql(table.db(),
          "CREATE TABLE IF NOT EXISTS " + table.name +
              " (noticeId text,loginUserId text,unreadCount text,dataServerDomain text,title text,content text,"
              "sendTime text,contentId text,image text)",
          {});
  return table;
}

// `where` is pasted into the statement as it stands, so it must be fixed text; variable values go
// through `args`. An SQL error ends the read quietly and leaves the rows gathered so far.
std::vector<ZQVStudyDynamicDB::Item> selectFeed(const std::string& where, const SqlArgs& args) {
  std::vector<ZQVStudyDynamicDB::Item> items;
  auto table = openFeed();
  if (!table) return items;
  try {
    SQLite::Statement row(table.db(),
                          "SELECT noticeId,loginUserId,unreadCount,dataServerDomain,title,content,sendTime,contentId,"
                          "image FROM " + table.name + " " + where);
    bindSqlArgs(row, args);
    while (row.executeStep()) {
      auto item = std::make_shared<ZQVStudyDynamicModel>();
      // The order must match the SELECT's column list, because the loop pairs them by index.
      std::string* fields[] = {&item->noticeId, &item->loginUserId, &item->unreadCount,
                               &item->dataServerDomain, &item->title, &item->content,
                               &item->sendTime, &item->contentId, &item->image};
      for (int i = 0; i < 9; ++i) *fields[i] = row.getColumn(i).isNull() ? "" : row.getColumn(i).getString();
      items.push_back(item);
    }
  } catch (const std::exception&) {
  }
  return items;
}

}  // namespace study_dynamic_db_detail

using namespace study_dynamic_db_detail;

bool ZQVStudyDynamicDB::addOrUpdateItem(const Item& item) {
  if (!item) return false;
  auto table = openFeed();
  if (!table) return false;
  // `noticeId` comes last because it fills the WHERE of the UPDATE; the INSERT names its columns
  // in the same order, so one list serves both.
  const SqlArgs values = {item->loginUserId, item->unreadCount, item->dataServerDomain, item->title, item->content,
                          item->sendTime,    item->contentId,   item->image,            item->noticeId};
  // The table has no unique key, so this lookup is what keeps a second row with the same id out.
  if (getItem(item->noticeId)) {
    return execSql(table.db(),
                   "UPDATE " + table.name +
                       " SET loginUserId=?,unreadCount=?,dataServerDomain=?,title=?,content=?,sendTime=?,contentId=?,"
                       "image=? WHERE noticeId=?",
                   values);
  }
  return execSql(table.db(),
                 "INSERT INTO " + table.name +
                     " (loginUserId,unreadCount,dataServerDomain,title,content,sendTime,contentId,image,noticeId) "
                     "VALUES (?,?,?,?,?,?,?,?,?)",
                 values);
}

ZQVStudyDynamicDB::Item ZQVStudyDynamicDB::getItem(const std::string& noticeId) {
  auto items = selectFeed("WHERE noticeId = ?", {noticeId});
  return items.empty() ? nullptr : items.back();
}

std::vector<ZQVStudyDynamicDB::Item> ZQVStudyDynamicDB::getArray() {
  return selectFeed("ORDER BY CAST(noticeId AS INTEGER) DESC", {});
}

// There is no WHERE clause, so the new domain goes to each row of this user.
bool ZQVStudyDynamicDB::updateDataServerDomain(const std::string& domain) {
  auto table = openFeed();
  return table && execSql(table.db(), "UPDATE " + table.name + " SET dataServerDomain = ?", {domain});
}

long long ZQVStudyDynamicDB::unreadCount() {
  long long sum = 0;
  // Empty text passes the filter but atoll() makes it 0: "3", "" and "2" add up to 5.
  for (const auto& item : selectFeed("WHERE unreadCount != '0'", {})) sum += std::atoll(item->unreadCount.c_str());
  return sum;
}

std::optional<std::string> ZQVStudyDynamicDB::getNewItemNotieId() {
  // Checked here too, because selectFeed() gives an empty list both without a user and for an
  // empty table, and only the latter should answer "0".
  auto userId = signedInUserId();
  if (!userId || userId->empty()) return std::nullopt;
  // Ids compare as numbers: as texts "9" would sort after "10" and old items would come again.
  auto items = selectFeed("ORDER BY CAST(noticeId AS INTEGER) DESC LIMIT 1", {});
  return items.empty() ? "0" : items.front()->noticeId;
}
