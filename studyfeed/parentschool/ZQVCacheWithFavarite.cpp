/*
 * Keeps the favourites of all users of the phone in one SQLite table, where userID says whose row
 * it is. Operations first make sure that the table exists, then open the database, run their
 * statement for one user and let go of the database again. The two list reads share loadRows and
 * differ in the function that reads a row. Favourites kept without a sign-in lie under the default
 * user until updateFavariteContentCache moves them to the signed-in one. Database exceptions are
 * caught here and become a false, an empty optional or a fallback text.
 */
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "server/SqlConnection.h"
#include "server/SqlValue.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/ZQVCacheWithNewsListClick.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "sys/Text.h"

namespace favarite_cache_detail {

// contentID_long and typeID are not part of this statement.
// createTableOrColumnWithZazariRchoolFavarite adds them afterwards, so a table that already exists
// gets them in the same way as a new one.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS 'tbl_zazariRchoolFavarite' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, "
    "'contentId' TEXT, 'contentPart' TEXT, 'contentTitle' TEXT, 'imgUrl' TEXT, 'tag' TEXT, 'insertTime' TEXT, "
    "'userID' TEXT)";
// insertTime is compared as text, so newest first depends on currentTime writing a form that sorts
// by time. Rows with the same time fall back on id, the later insert first.
constexpr const char* kSelectAll =
    "SELECT * FROM tbl_zazariRchoolFavarite WHERE userID = ? ORDER BY insertTime DESC, id DESC";
constexpr const char* kDeleteOne = "DELETE FROM tbl_zazariRchoolFavarite WHERE contentId = ? AND userID = ?";

// NULL reads as an empty text. A column name missing from the result throws, and loadRows catches
// that.
std::string columnText(SQLite::Statement& statement, const char* name) {
  auto column = statement.getColumn(name);
  return column.isNull() ? std::string() : column.getString();
}

// Runs the one query for the current user and lets the given function turn each row into a value.
// An exception ends the reading and keeps the rows read so far.
template <class Row>
std::optional<std::vector<Row>> loadRows(Row (*read)(SQLite::Statement&)) {
  if (!ZQVCacheWithFavarite::createTableOrColumnWithZazariRchoolFavarite()) return std::nullopt;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVCacheWithFavarite::dbName());
  auto result = ZQVCacheDB::executeQueryDB(db, kSelectAll, {ZQVCacheDB::userID()});
  std::vector<Row> rows;
  try {
    while (result && result->executeStep()) rows.push_back(read(*result));
  } catch (const std::exception&) {
  }
  ZQVCacheDB::closeDatabaseWithDB(db, result);
  // No rows looks the same as a failure, so a caller that gets a list can count on at least one
  // entry.
  if (rows.empty()) return std::nullopt;
  return rows;
}

std::shared_ptr<ZQVNewsModel> readModel(SQLite::Statement& row) {
  auto model = std::make_shared<ZQVNewsModel>();
  model->contentId = columnText(row, "contentId");
  model->contentPart = columnText(row, "contentPart");
  model->contentTitle = columnText(row, "contentTitle");
  model->imgUrl = columnText(row, "imgUrl");
  model->tag = columnText(row, "tag");
  // The type goes back from a number to text: 7 becomes "7", and NULL becomes "(null)" rather than
  // an empty string.
  auto type = row.getColumn("typeID");
  model->typeId = type.isNull() ? "(null)" : std::to_string(type.getInt64());
  return model;
}

std::string readId(SQLite::Statement& row) { return columnText(row, "contentId"); }

}  // namespace favarite_cache_detail

// The index starts with userID, so it serves both the questions about a whole owner and those
// about one article of that owner. The call must come before any statement on the table, because
// the queries rely on the two added columns.
bool ZQVCacheWithFavarite::createTableOrColumnWithZazariRchoolFavarite() {
  // Every question is asked for one owner (and often one article).
  if (!ZQVCacheDB::createTableWithIndexes(
          dbName(), tableNameForFavarite(), favarite_cache_detail::kCreate,
          {{"idx_zazariRchoolFavarite_owner",
            "CREATE INDEX IF NOT EXISTS idx_zazariRchoolFavarite_owner ON tbl_zazariRchoolFavarite (userID, contentId)"}}))
    return false;
  if (auto path = ZQVCacheDB::dbPathWithDBName(dbName())) {
    ZQVCacheDB::alterTableAddColumnWithDBPath(*path, tableNameForFavarite(), "contentID_long", 1);
    ZQVCacheDB::alterTableAddColumnWithDBPath(*path, tableNameForFavarite(), "typeID", 1);
  }
  return true;
}

std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>> ZQVCacheWithFavarite::loadFavariteContentCache() {
  return favarite_cache_detail::loadRows(&favarite_cache_detail::readModel);
}

std::optional<std::vector<std::string>> ZQVCacheWithFavarite::loadFavariteWithAllContentID() {
  return favarite_cache_detail::loadRows(&favarite_cache_detail::readId);
}

// Takes the minimum of the numeric column, since as text "10" would sort before "9". The answer is
// "0" when the table cannot be made and "(null)" when the user has no favourites or the read
// fails.
std::string ZQVCacheWithFavarite::loadFavariteWithMinContentID() {
  if (!createTableOrColumnWithZazariRchoolFavarite()) return "0";
  auto db = ZQVCacheDB::openDatabaseWithDBName(dbName());
  auto result = ZQVCacheDB::executeQueryDB(db, "SELECT MIN(contentID_long) FROM tbl_zazariRchoolFavarite WHERE userID = ?",
                                           {ZQVCacheDB::userID()});
  std::string answer = "(null)";
  try {
    if (result && result->executeStep() && !result->getColumn(0).isNull())
      answer = std::to_string(result->getColumn(0).getInt64());
  } catch (const std::exception&) {
  }
  ZQVCacheDB::closeDatabaseWithDB(db, result);
  return answer;
}

bool ZQVCacheWithFavarite::insertFavariteContentCache(const ZQVNewsModel& model) {
  return insertFavariteContentCache(model, ZQVCacheDB::userID());
}

// Replaces the owner's row for this article, so storing it again leaves one row with a fresh
// insertTime, which moves it to the top of the list. The result is false when the database does
// not open or either statement fails.
bool ZQVCacheWithFavarite::insertFavariteContentCache(const ZQVNewsModel& model, const std::string& owner) {
  if (!createTableOrColumnWithZazariRchoolFavarite()) return false;
  bool written = false;
  auto db = ZQVCacheDB::openDatabaseWithDBName(dbName());
  if (db) {
    // One transaction: a failed insert leaves the earlier row in place instead of losing it.
    try {
      SQLite::Transaction transaction(*db);
      // The insert runs only if the delete went through. Its typeId and the added typeID are the
      // same column, as SQLite ignores case in column names.
      written =
          execSql(*db, favarite_cache_detail::kDeleteOne, {model.contentId, owner}) &&
          execSql(*db,
                  "INSERT INTO tbl_zazariRchoolFavarite ('contentId','contentPart','contentTitle','imgUrl',"
                  "'tag','insertTime','userID','contentID_long','typeId') VALUES (?,?,?,?,?,?,?,?,?)",
                  {model.contentId, model.contentPart, model.contentTitle, model.imgUrl, model.tag,
                   ZQVCacheTime::currentTime(), owner, static_cast<long long>(sys::integerValue(model.contentId)),
                   static_cast<long long>(sys::integerValue(model.typeId))});
      if (written) transaction.commit();  // otherwise rolled back as the transaction goes
    } catch (const std::exception&) {
      written = false;
    }
  }
  db.reset();
  // Recorded whether or not the favourite was written, and under the same owner, who need not be
  // the user signed in now.
  ZQVCacheWithNewsListClick::insertCacheWithContentListClick(model.contentId, model.typeId, owner);
  return written;
}

// Of the model only contentId is used, so a caller that knows just the id can pass an otherwise
// empty model.
bool ZQVCacheWithFavarite::deleteFavariteContentCache(const ZQVNewsModel& model) {
  if (!createTableOrColumnWithZazariRchoolFavarite()) return false;
  return ZQVCacheDB::executeUpdateDBName(dbName(), favarite_cache_detail::kDeleteOne,
                                         {model.contentId, ZQVCacheDB::userID()});
}

// Hands the rows of the default user to the signed-in one. While nobody is signed in they stay
// where they are. The answer is true in either case, so it does not tell whether anything was
// moved.
bool ZQVCacheWithFavarite::updateFavariteContentCache() {
  if (ZQVUserDefaults::isLogin() && createTableOrColumnWithZazariRchoolFavarite())
    ZQVCacheDB::executeUpdateDBName(dbName(), "UPDATE tbl_zazariRchoolFavarite SET userID = ? WHERE userID = ?",
                                    {ZQVCacheDB::userID(), ZQVCacheDB::defaultUserID()});
  return true;
}

// A failed read counts as not a favourite here; callers that must tell the two apart use
// readIsFavarite.
bool ZQVCacheWithFavarite::isFavariteWithContentID(const std::string& contentId) {
  return readIsFavarite(contentId).value_or(false);
}

// Has three answers: yes, no, and nothing when the table could not be made or read. COUNT(*)
// yields a row even without a match, so a count of 0 is a real no.
std::optional<bool> ZQVCacheWithFavarite::readIsFavarite(const std::string& contentId) {
  if (!createTableOrColumnWithZazariRchoolFavarite()) return std::nullopt;
  auto db = ZQVCacheDB::openDatabaseWithDBName(dbName());
  auto result = ZQVCacheDB::executeQueryDB(
      db, "SELECT COUNT(*) FROM tbl_zazariRchoolFavarite WHERE contentId = ? AND userID = ?", {contentId, ZQVCacheDB::userID()});
  std::optional<bool> found;
  try {
    if (result && result->executeStep()) found = result->getColumn(0).getInt64() != 0;
  } catch (const std::exception&) {
    found.reset();
  }
  ZQVCacheDB::closeDatabaseWithDB(db, result);
  return found;
}

// Answers "1" or "0" for each id, from one delete per id. An id given twice is deleted twice and
// keeps the later answer. The map is empty when no ids are given or the table cannot be made.
std::map<std::string, std::string> ZQVCacheWithFavarite::deleteFavariteContentCacheWithContentIDs(
    const std::vector<std::string>& contentIds) {
  std::map<std::string, std::string> answers;
  if (contentIds.empty() || !createTableOrColumnWithZazariRchoolFavarite()) return answers;
  for (const auto& id : contentIds) {
    ZQVNewsModel model;
    model.contentId = id;
    answers.insert_or_assign(id, std::string(1, deleteFavariteContentCache(model) ? '1' : '0'));
  }
  return answers;
}

// Clears the current user's rows; those of other users and of the default user stay unless that is
// who the cache is working for.
bool ZQVCacheWithFavarite::deleteFavariteAllContentCache() {
  if (!createTableOrColumnWithZazariRchoolFavarite()) return false;
  return ZQVCacheDB::executeUpdateDBName(dbName(), "DELETE FROM tbl_zazariRchoolFavarite WHERE userID = ?",
                                         {ZQVCacheDB::userID()});
}
