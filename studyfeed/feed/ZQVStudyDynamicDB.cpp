/*
 * Reads and writes study-feed rows through SQLite. Apart from create, which takes a table name,
 * the operations go through openFeed, which locks the shared connection, makes the table if needed
 * and returns a FeedTable that keeps the lock until the operation ends. Reads pass from eachRow as
 * FeedRow values, and the list and lookup calls rebuild items from them in itemOfRow. Writes call
 * fillUp on the item and then bind its fields. Overloads without an owner look up the signed-in
 * user and forward to those with one.
 */
#include "studyfeed/feed/ZQVStudyDynamicDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <optional>

#include "server/ServerHooks.h"
#include "server/SqlConnection.h"
#include "server/SqlIndexes.h"
#include "server/SqlValue.h"
#include "studyfeed/feed/ZQVStudyDynamicDatabaseOperation.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace study_dynamic_db_detail {

// An item without a domain leaves the column without a value, so its details keep their own.
SqlValue domainOf(const ZQVStudyDynamicModel& item) {
  // NULL and empty text mean different things on reading: itemOfRow lets the column replace the
  // domain in the JSON only when the column is not NULL.
  if (item.dataServerDomain.empty()) return nullptr;
  return item.dataServerDomain;
}

// The order is fixed by FeedRow, whose accessors use positions: 2 is unreadCount, 7 is
// dataServerDomain. A new or moved column needs the array size, the loop bound in eachRow and the
// accessors changed with it.
constexpr char kColumns[] = "loginUserId,noticeId,unreadCount,sendTime,learningDynaType,content,jsonString,dataServerDomain";
// Ids are texts; their order is that of their integer value.
constexpr char kIdOrder[] = "CAST(noticeId AS INTEGER)";

// The signed-in user's table with the connection held for the whole operation.
struct FeedTable {
  // Optional so that an empty FeedTable can stand for "no owner" or "not opened" without holding a
  // lock.
  std::optional<SharedDatabase::Lock> lock;
  std::string name;  // quoted for SQL text
  std::string userId;
  explicit operator bool() const { return lock && *lock; }
  // Valid only after the bool test has succeeded, since it dereferences both the optional and the
  // lock.
  SqlConnection& db() const { return **lock; }
};

std::string signedInOwner() { return signedInUserId().value_or(""); }

// `owner`'s table (nobody's when empty) with the connection held for the whole operation.
FeedTable openFeed(const std::string& owner) {
  if (owner.empty()) return {};
  FeedTable table{std::optional<SharedDatabase::Lock>(ZQVStudyDynamicDatabaseOperation::openDatabase()),
                  quoteSqlIdentifier("STUDY_DYNAMIC_" + owner), owner};
  if (!table) return {};
  // create opens the database again while this lock is held, so openDatabase has to allow a nested
  // lock on the same thread. Its result is ignored because false is also the answer when the table
  // already exists.
  ZQVStudyDynamicDB::create("STUDY_DYNAMIC_" + owner);
  return table;
}

FeedTable openFeed() { return openFeed(signedInOwner()); }

struct FeedRow {
  std::string columns[8];
  // Kept apart because eachRow turns a NULL column into "", which would hide the difference from
  // an empty domain.
  bool domainNull = true;
  const std::string& loginUserId() const { return columns[0]; }
  const std::string& noticeId() const { return columns[1]; }
  const std::string& unreadCount() const { return columns[2]; }
  const std::string& sendTime() const { return columns[3]; }
  const std::string& learningDynaType() const { return columns[4]; }
  const std::string& content() const { return columns[5]; }
  const std::string& jsonString() const { return columns[6]; }
  const std::string& dataServerDomain() const { return columns[7]; }
};

// Runs the query and hands each row on; stops quietly at the first failure, and answers false then.
bool eachRow(const FeedTable& table, const std::string& tail, const SqlArgs& args,
             const std::function<void(const FeedRow&)>& each) {
  // The tail becomes part of the SQL text, so values belong in args as bound parameters and not in
  // the tail.
  return readSqlRows(table.db(), std::string("SELECT ") + kColumns + " FROM " + table.name + " " + tail, args,
              [&each](SQLite::Statement& query) {
                FeedRow row;
                for (int i = 0; i < 8; ++i) {
                  const auto column = query.getColumn(i);
                  row.columns[i] = column.isNull() ? "" : column.getString();
                }
                row.domainNull = query.getColumn(7).isNull();
                each(row);
                return true;
              });
}

// The item a row stands for: its details from the JSON text, the kept columns from the row.
ZQVStudyDynamicDB::Item itemOfRow(const FeedRow& row) {
  if (row.jsonString().empty()) return nullptr;
  // With exceptions switched off, malformed text gives a discarded value instead of a throw, and
  // the object test below rejects it.
  sys::Json details = sys::Json::parse(row.jsonString(), nullptr, false);
  if (!details.is_object()) return nullptr;
  // Set before the model is built, so the column wins over the text: "a" in the JSON and "b" in
  // the column give an item with "b".
  if (!row.domainNull) details["dataServerDomain"] = row.dataServerDomain();
  auto item = ZQVStudyDynamicModel::studyDynamicWithDic(details);
  // The columns are laid over the parsed details because they can be newer:
  // updateStudyDynamicCount changes unreadCount and leaves jsonString alone.
  item->unreadCount = row.unreadCount();
  item->loginUserId = row.loginUserId();
  item->sendTime = row.sendTime();
  item->learningDynaType = row.learningDynaType();
  item->noticeId = row.noticeId();
  item->jsonString = row.jsonString();
  item->content = row.content();
  return item;
}

// The items the query finds; nothing when the table cannot be opened or read.
std::optional<std::vector<ZQVStudyDynamicDB::Item>> readItems(const std::string& tail, const SqlArgs& args,
                                                              const std::string& owner) {
  std::vector<ZQVStudyDynamicDB::Item> items;
  auto table = openFeed(owner);
  if (!table) return std::nullopt;
  const bool done = eachRow(table, tail, args, [&](const FeedRow& row) {
    // Rows that give no item are dropped after LIMIT has been applied, so a page can hold fewer
    // items than asked for while offsets still count rows.
    if (auto item = itemOfRow(row)) items.push_back(std::move(item));
  });
  // A failure halfway discards the items read so far, so a caller never takes a partial list for a
  // full one.
  if (!done) return std::nullopt;
  return items;
}

std::vector<ZQVStudyDynamicDB::Item> itemsOf(const std::string& tail, const SqlArgs& args,
                                             const std::string& owner = signedInOwner()) {
  // Here an unreadable table and an empty one look alike; readItems is the call that tells them
  // apart.
  return readItems(tail, args, owner).value_or(std::vector<ZQVStudyDynamicDB::Item>());
}

// The sum of the unread marks as integers (leading digits, "" counting 0); read rows are skipped
// through the index of unread rows, so the sum costs what the unread rows do.
long long unreadSum(const FeedTable& table) {
  long long sum = 0;
  // The condition on unreadCount repeats that of the partial index in create; SQLite can use such
  // an index only when the query implies its condition. Marks "2", "1" and "" add up to 3.
  readSqlRows(table.db(),
              "SELECT SUM(CAST(unreadCount AS INTEGER)) FROM " + table.name + " WHERE loginUserId = ? AND unreadCount != '0'",
              {table.userId}, [&sum](SQLite::Statement& row) {
                // SUM over no rows is NULL, and the sum then stays 0.
                if (!row.getColumn(0).isNull()) sum = row.getColumn(0).getInt64();
                return false;
              });
  return sum;
}

}  // namespace study_dynamic_db_detail

using namespace study_dynamic_db_detail;

bool ZQVStudyDynamicDB::create(const std::string& tableName) {
  auto lock = ZQVStudyDynamicDatabaseOperation::openDatabase();
  if (!lock) return false;
  const std::string name = quoteSqlIdentifier(tableName);
  bool made = false;
  makeTable(*lock, tableName,
            "CREATE TABLE " + name +
                " (loginUserId text,noticeId text,unreadCount text,sendTime text,"
                "learningDynaType text,content text,jsonString text,dataServerDomain text)",
            &made);
  // The indexes are made only in the call that makes the table, so an index added below would not
  // reach tables that already exist.
  if (!made) return false;
  // Pages and the newest id are read by the id's integer value, so both stay quick on long feeds.
  execSql(*lock, "CREATE INDEX IF NOT EXISTS " + quoteSqlIdentifier(tableName + "_noticeId") + " ON " + name + " (noticeId)",
          {});
  // SQLite matches an index on an expression only to the same expression in a query, which is why
  // the index and each ORDER BY share kIdOrder.
  execSql(*lock,
          "CREATE INDEX IF NOT EXISTS " + quoteSqlIdentifier(tableName + "_noticeOrder") + " ON " + name + " (" +
              kIdOrder + ")",
          {});
  execSql(*lock,
          "CREATE INDEX IF NOT EXISTS " + quoteSqlIdentifier(tableName + "_unread") + " ON " + name +
              " (loginUserId) WHERE unreadCount != '0'",
          {});
  return made;
}

bool ZQVStudyDynamicDB::addItem(const Item& item) { return addItem(item, signedInOwner()); }

bool ZQVStudyDynamicDB::addItem(const Item& item, const std::string& owner) {
  if (!item) return false;
  auto table = openFeed(owner);
  if (!table) return false;
  // Must run before the arguments are gathered, so that the row gets the fields as fillUp leaves
  // them. It works on the caller's own item.
  item->fillUp();
  // The values follow the column list written here, which is in a different order from kColumns.
  return execSql(table.db(),
                 "INSERT INTO " + table.name +
                     " (loginUserId,sendTime,learningDynaType,unreadCount,noticeId,content,jsonString,dataServerDomain) "
                     "VALUES (?,?,?,?,?,?,?,?)",
                 {item->loginUserId, item->sendTime, item->learningDynaType, item->unreadCount, item->noticeId,
                  item->content, item->jsonString, domainOf(*item)});
}

bool ZQVStudyDynamicDB::updateItem(const Item& item) { return updateItem(item, signedInOwner()); }

bool ZQVStudyDynamicDB::updateItem(const Item& item, const std::string& owner) {
  if (!item) return false;
  auto table = openFeed(owner);
  if (!table) return false;
  item->fillUp();
  // noticeId picks the row and is not itself rewritten; its value is bound last, after the SET
  // values.
  return execSql(table.db(),
                 "UPDATE " + table.name +
                     " SET loginUserId = ?,sendTime = ?,learningDynaType = ?,unreadCount = ?,content = ?,"
                     "jsonString = ?,dataServerDomain = ? WHERE noticeId = ?",
                 {item->loginUserId, item->sendTime, item->learningDynaType, item->unreadCount, item->content,
                  item->jsonString, domainOf(*item), item->noticeId});
}

void ZQVStudyDynamicDB::deleteItem(const std::string& noticeId) {
  auto table = openFeed();
  if (table) execSql(table.db(), "DELETE FROM " + table.name + " WHERE noticeId = ?", {noticeId});
}

ZQVStudyDynamicDB::Item ZQVStudyDynamicDB::getItem(const std::string& noticeId) {
  return getItem(noticeId, signedInOwner());
}

ZQVStudyDynamicDB::Item ZQVStudyDynamicDB::getItem(const std::string& noticeId, const std::string& owner) {
  // Null here means either no such item or an unreadable table; use readItem where that matters.
  return readItem(noticeId, owner).value_or(nullptr);
}

std::optional<ZQVStudyDynamicDB::Item> ZQVStudyDynamicDB::readItem(const std::string& noticeId, const std::string& owner) {
  auto items = readItems("WHERE noticeId = ?", {noticeId}, owner);
  if (!items) return std::nullopt;
  // A null item inside a filled optional says "none stored", unlike the nullopt above. If several
  // rows share the id, the last one read is returned.
  return items->empty() ? nullptr : items->back();
}

std::vector<ZQVStudyDynamicDB::Item> ZQVStudyDynamicDB::getArray() {
  return itemsOf(std::string("WHERE loginUserId = ? ORDER BY ") + kIdOrder, {signedInUserId().value_or("")});
}

std::vector<ZQVStudyDynamicDB::Item> ZQVStudyDynamicDB::getArrayStartItem(long long offset) {
  // Descending order makes LIMIT pick from the newest end, and the reversal restores oldest first.
  // With ids 1 to 25 and offset 10 the query yields 15 down to 6, and the caller gets 6 to 15.
  auto items = itemsOf(std::string("ORDER BY ") + kIdOrder + " DESC LIMIT ?,?", {offset, 10LL});
  return {items.rbegin(), items.rend()};
}

std::vector<ZQVStudyDynamicDB::Item> ZQVStudyDynamicDB::getArrayStartItem(long long offset, long long count) {
  // Counts from the oldest end, unlike the overload above: ids 1 to 25 with offset 10 and count 5
  // give 11 to 15.
  return itemsOf(std::string("ORDER BY ") + kIdOrder + " LIMIT ?,?", {offset, count});
}

std::vector<ZQVStudyDynamicDB::Item> ZQVStudyDynamicDB::searchKey(const std::string& key) {
  // The SQL text receives a single backslash as the escape character, which has to agree with the
  // pattern sqlLikeContains builds. By default SQLite's LIKE ignores case for ASCII letters.
  return itemsOf(std::string("WHERE loginUserId = ? AND content LIKE ? ESCAPE '\\' ORDER BY ") + kIdOrder,
                 {signedInUserId().value_or(""), sqlLikeContains(key)});
}

// Adds up unread marks rather than counting rows, leaving out the row with noticeId 99999999999.
// It reads every matching row and converts the marks in code, where unreadSum lets SQL do the sum.
long long ZQVStudyDynamicDB::countSession() {
  auto table = openFeed();
  if (!table) return 0;
  long long sum = 0;
  eachRow(table, "WHERE loginUserId = ? AND noticeId != ?", {table.userId, std::string("99999999999")},
          [&](const FeedRow& row) { sum += sys::integerValue(row.unreadCount()); });
  return sum;
}

std::optional<std::string> ZQVStudyDynamicDB::getNewItemNotieId() {
  auto table = openFeed();
  if (!table) return std::nullopt;
  // Stays "0" when the user has no rows. The id is taken straight from the column, so a row whose
  // JSON cannot be parsed counts as well.
  std::string newest = "0";
  eachRow(table, std::string("WHERE loginUserId = ? ORDER BY ") + kIdOrder + " DESC LIMIT 0,1", {table.userId},
          [&](const FeedRow& row) { newest = row.noticeId(); });
  return newest;
}

ZQVStudyDynamicDB::Item ZQVStudyDynamicDB::newStudyDynamic() {
  auto table = openFeed();
  if (!table) return nullptr;
  Item newest;
  // Fields are copied from the columns without parsing the JSON, so this also works for a row that
  // itemOfRow would reject. There is no filter on loginUserId here, and a NULL domain arrives as
  // "".
  eachRow(table, std::string("ORDER BY ") + kIdOrder + " DESC LIMIT 0,1", {}, [&](const FeedRow& row) {
    newest = std::make_shared<ZQVStudyDynamicModel>();
    newest->loginUserId = row.loginUserId();
    newest->noticeId = row.noticeId();
    newest->unreadCount = row.unreadCount();
    newest->sendTime = row.sendTime();
    newest->learningDynaType = row.learningDynaType();
    newest->content = row.content();
    newest->jsonString = row.jsonString();
    newest->dataServerDomain = row.dataServerDomain();
  });
  return newest;
}

long long ZQVStudyDynamicDB::getStudyDynamicUnreadCount() { return getStudyDynamicUnreadCount(signedInOwner()); }

long long ZQVStudyDynamicDB::getStudyDynamicUnreadCount(const std::string& owner) {
  auto table = openFeed(owner);
  return table ? unreadSum(table) : 0;
}

bool ZQVStudyDynamicDB::updateStudyDynamicCount() {
  auto table = openFeed();
  // The unread condition leaves rows already at "0" unwritten and lets the partial index find the
  // others.
  return table &&
         execSql(table.db(), "UPDATE " + table.name + " SET unreadCount = ? WHERE loginUserId = ? AND unreadCount != '0'",
                 {std::string("0"), table.userId});
}

bool ZQVStudyDynamicDB::updateDataServerDomain(const std::string& domain) {
  return updateDataServerDomain(domain, signedInOwner());
}

bool ZQVStudyDynamicDB::updateDataServerDomain(const std::string& domain, const std::string& owner) {
  // An item without a domain must not blank the domain of every stored row.
  if (domain.empty()) return false;
  auto table = openFeed(owner);
  // Only the column changes. The stored JSON can keep its old domain because itemOfRow puts the
  // column's value over it.
  return table && execSql(table.db(), "UPDATE " + table.name + " SET dataServerDomain = ?", {domain});
}
