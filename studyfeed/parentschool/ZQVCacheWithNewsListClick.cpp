/*
 * Stores which articles an owner has read as rows of a SQLite table, and answers from it whether
 * an article is read and how many of a content type are. The methods that touch rows run the table
 * step first, so callers need no set-up call. Writes go to ZQVCacheDB by database name, while the
 * two reads open a database, step through the result and close both themselves. A new mark
 * replaces the article's old one, then the owner's surplus is trimmed.
 */
#include "studyfeed/parentschool/ZQVCacheWithNewsListClick.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <atomic>

#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "sys/Text.h"

namespace news_list_click_detail {
// Has no contentTypeID column; the table step adds it afterwards, to a new table as well as an old
// one.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS 'tbl_zazariRchoolContentListClick' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  "
    "DEFAULT 1, 'contentId' TEXT, 'isRead' TEXT, 'insertTime' TEXT, 'userID' TEXT)";
// Only the owner's marks go, and marks of the same second keep the later row.
constexpr const char* kTrim =
    "DELETE FROM tbl_zazariRchoolContentListClick WHERE userID = ?1 AND id < (SELECT MIN(id) FROM (SELECT id FROM "
    "tbl_zazariRchoolContentListClick WHERE userID = ?1 ORDER BY insertTime DESC, id DESC LIMIT 100))";
// Atomic, so threads may read it without a lock; two first callers at once may still both run the
// table step.
std::atomic<bool> gTableChecked{false};
}  // namespace news_list_click_detail

bool ZQVCacheWithNewsListClick::createTableOrColumnWithZazariRchoolContentListClick() {
  // Marks are looked up per owner and article for every row on screen.
  if (!ZQVCacheDB::createTableWithIndexes(dbName(), tableNameForZazariRchoolContentList_Click(),
                                          news_list_click_detail::kCreate,
                                          {{"idx_zazariRchoolContentListClick_owner",
                                            "CREATE INDEX IF NOT EXISTS idx_zazariRchoolContentListClick_owner ON "
                                            "tbl_zazariRchoolContentListClick (userID, contentId)"}}))
    return false;
  // The insert and the count both name contentTypeID, so they depend on this step. Its result is
  // not passed on: true from here speaks for the table and index.
  if (auto path = ZQVCacheDB::dbPathWithDBName(dbName()))
    ZQVCacheDB::alterTableAddColumnWithDBPath(*path, tableNameForZazariRchoolContentList_Click(), "contentTypeID", 5);
  return true;
}

bool ZQVCacheWithNewsListClick::checkTable() {
  if (news_list_click_detail::gTableChecked) return true;
  const bool made = createTableOrColumnWithZazariRchoolContentListClick();
  // A failure is stored as false, so the next call tries again.
  news_list_click_detail::gTableChecked = made;
  return made;
}

// With no mark for the article the model's flag keeps the value it came with, and the answer is
// false. A null isRead column is read as empty text.
bool ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(ZQVNewsModel* model) {
  if (!model || !createTableOrColumnWithZazariRchoolContentListClick()) return false;
  auto db = ZQVCacheDB::openDatabaseWithDBName(dbName());
  auto result = ZQVCacheDB::executeQueryDB(
      db, "SELECT * FROM tbl_zazariRchoolContentListClick WHERE contentId = ? AND userID = ?",
      {model->contentId, ZQVCacheDB::userID()});
  bool read = false;
  try {
    while (result && result->executeStep()) {
      auto column = result->getColumn("isRead");
      model->isRead = sys::boolValue(column.isNull() ? std::string() : column.getString());
      read = read || model->isRead;
    }
  } catch (const std::exception&) {
  }
  // Reached also when stepping throws, because the exception is swallowed above; returning from
  // inside the try would skip the close.
  ZQVCacheDB::closeDatabaseWithDB(db, result);
  return read;
}

bool ZQVCacheWithNewsListClick::insertCacheWithContentListClick(const std::string& contentId,
                                                               const std::string& contentTypeId) {
  return insertCacheWithContentListClick(contentId, contentTypeId, ZQVCacheDB::userID());
}

bool ZQVCacheWithNewsListClick::insertCacheWithContentListClick(const std::string& contentId,
                                                               const std::string& contentTypeId,
                                                               const std::string& owner) {
  if (!createTableOrColumnWithZazariRchoolContentListClick()) return false;
  // The shown index is not unique, so without this delete a second reading would add a second row
  // and allReadCountWithContentTypeId would count the article twice.
  ZQVCacheDB::executeUpdateDBName(dbName(), "DELETE FROM tbl_zazariRchoolContentListClick WHERE contentId = ? AND userID = ?",
                                  {contentId, owner});
  const bool inserted = ZQVCacheDB::executeUpdateDBName(
      dbName(),
      "INSERT INTO tbl_zazariRchoolContentListClick ('contentId','contentTypeID','isRead','insertTime','userID') "
      "VALUES (?,?,?,?,?)",
      {contentId, contentTypeId, std::string("1"), ZQVCacheTime::currentTime(), owner});
  // Runs after the insert so that the new mark is counted. With ids 1 to 101 in time order, the
  // newest 100 are 2 to 101, the smallest is 2, and row 1 goes. With 100 rows or fewer the
  // smallest is the owner's first row, so nothing goes.
  ZQVCacheDB::executeUpdateDBName(dbName(), std::string(news_list_click_detail::kTrim), {owner});
  return inserted;
}

bool ZQVCacheWithNewsListClick::deleteContentListClickCacheWithContentID(const std::optional<std::string>& contentId) {
  if (!createTableOrColumnWithZazariRchoolContentListClick()) return false;
  // An empty text is still a value and matches marks with an empty id; no value at all clears the
  // owner's marks.
  if (contentId)
    return ZQVCacheDB::executeUpdateDBName(dbName(),
                                           "DELETE FROM tbl_zazariRchoolContentListClick WHERE contentId = ? AND userID = ?",
                                           {*contentId, ZQVCacheDB::userID()});
  return ZQVCacheDB::executeUpdateDBName(dbName(), "DELETE FROM tbl_zazariRchoolContentListClick WHERE userID = ?",
                                         {ZQVCacheDB::userID()});
}

std::string ZQVCacheWithNewsListClick::allReadCountWithContentTypeId(const std::string& contentTypeId) {
  if (!createTableOrColumnWithZazariRchoolContentListClick()) return "0";
  auto db = ZQVCacheDB::openDatabaseWithDBName(dbName());
  auto result = ZQVCacheDB::executeQueryDB(
      db, "SELECT COUNT(*) FROM tbl_zazariRchoolContentListClick WHERE contentTypeID = ? and userID = ?",
      {contentTypeId, ZQVCacheDB::userID()});
  long long count = 0;
  try {
    // COUNT yields one row even when nothing matches, so a single step is enough; a failed query
    // leaves the count at 0.
    if (result && result->executeStep()) count = result->getColumn(0).getInt64();
  } catch (const std::exception&) {
  }
  ZQVCacheDB::closeDatabaseWithDB(db, result);
  return std::to_string(count);
}
