/*
 * Stores and reads people in one SQLite table that holds friends and phone contacts side by side,
 * told apart by the isFromFriendList text. Methods that touch the table first make sure it exists,
 * then go through small helpers that build the SQL and bind the values. A batch write works out
 * each person's relation, picks an insert or an update, and tells the listeners after the
 * transaction has ended. The relation rule and the row lookup are shared with the single lookups,
 * which use a connection of their own and take a failed read for "not there".
 */
#include "groups/ZQVChatContactDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <mutex>

#include "foundation/ZQVObjectUtil.h"
#include "groups/ChatPersonRow.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "server/ZQVCacheDB.h"
#include "server/ZQVCacheTime.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"

namespace contact_db_detail {

std::string contactTable() { return quoteSqlIdentifier(ZQVChatBaseDB::tableNameWithContact()); }

// Recursive because insertOrUpdatePersons still holds it while the listeners are told: a listener
// that stores another list on the same thread would otherwise deadlock.
std::recursive_mutex& contactLock() {
  static std::recursive_mutex lock;
  return lock;
}

// The never-read receiveMsgInfo column holds an archived empty dictionary.
const SqlBlob& emptyInfo() {
  static const SqlBlob blob = ZQVChatBaseDB::archive(sys::Json::object());
  return blob;
}

std::shared_ptr<ZQVChatPersonModel> personWithRS(SQLite::Statement& row) {
  auto p = std::make_shared<ZQVChatPersonModel>();
  readChatPersonColumns(row, *p);
  p->statusWithMe = ZQVChatBaseDB::columnText(row, "statusWithMe");
  p->isFromFriendList = ZQVChatBaseDB::columnText(row, "isFromFriendList");
  return p;
}

// A limit of 0 reads every row; with 1 the callback returns false after the first push (size 1 is
// not below 1) and the reading ends. The outcome of the read is not passed on, so a caller cannot
// tell a failed query from one without matches.
ZQVChatContactDB::Persons contactQuery(const std::string& sql, const SqlArgs& args, std::size_t limit = 0) {
  ZQVChatContactDB::Persons persons;
  ZQVCacheDB::eachRowDB(ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), sql, args, [&persons, limit](SQLite::Statement& row) {
    persons.push_back(personWithRS(row));
    return !limit || persons.size() < limit;
  });
  return persons;
}

bool contactRun(const std::string& sql, const SqlArgs& args) {
  return ZQVCacheDB::executeUpdateDBName(ZQVChatBaseDB::dbName(), sql, args);
}

// Throws when the table cannot be read: a write of a list stops rather than guess.
bool contactExists(SqlConnection& db, const ZQVChatPersonModel& person, bool isFromFriendList) {
  // The flag chooses both the list and its key: friends are matched by userId, phone contacts by
  // mobile. A person with a row in the other list only therefore counts as absent here.
  auto count = db.run(isFromFriendList
                          ? "SELECT COUNT(*) FROM " + contactTable() + " WHERE isFromFriendList = ? AND userId = ?"
                          : "SELECT COUNT(*) FROM " + contactTable() + " WHERE isFromFriendList = ? AND mobile = ?");
  bindSqlArgs(*count, {std::string(isFromFriendList ? "1" : "0"), isFromFriendList ? person.userId : person.mobile});
  return count->executeStep() && count->getColumn(0).getInt64() > 0;
}

// Adds a row without looking for an existing one, and the table has no unique constraint on userId
// or mobile. To keep one row per person in a list, the caller has to check contactExists first, as
// storeContactWith does.
bool insertContactWith(SqlConnection& db, const ZQVChatPersonModel& p) {
  const std::string now = ZQVCacheTime::currentTime();
  // Values are bound by position, so a new column needs its name, its placeholder and its value at
  // the same place in the order.
  return execSql(db,
                 "INSERT INTO " + contactTable() +
                     " ('userId','realName','avatar','mobile','userType','sex','isImUser','statusWithMe',"
                     "'receiveMsgInfo','isFromFriendList','insertTime','modifTime') VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                 {p.userId, p.realName, p.avatar, p.mobile, p.userType, p.sex, p.isImUser, p.statusWithMe, emptyInfo(),
                  p.isFromFriendList, now, now});
}

// Finds the row by the key of the person's own list and renews the other columns except
// insertTime. The new modifTime is what moreThanLastLoadAllWithFromFriendList later measures the
// list's age by.
bool updateContactWith(SqlConnection& db, const ZQVChatPersonModel& p) {
  const std::string now = ZQVCacheTime::currentTime();
  if (p.isFromFriendList == "0") {
    // For a phone contact the mobile is the key and userId is a value to set, which is how a
    // stored number gets its user once it is matched. The WHERE names stay unquoted because SQLite
    // would read 'mobile' in an expression as a string, not as the column.
    return execSql(db,
                   "UPDATE " + contactTable() +
                       " SET 'userId' = ?,'realName' = ?,'avatar' = ?,'userType' = ?,'sex' = ?,'isImUser' = ?,"
                       "'statusWithMe' = ?,'receiveMsgInfo' = ?,'isFromFriendList' = ?,'modifTime' = ? "
                       "WHERE mobile = ? AND isFromFriendList = ?",
                   {p.userId, p.realName, p.avatar, p.userType, p.sex, p.isImUser, p.statusWithMe, emptyInfo(),
                    p.isFromFriendList, now, p.mobile, p.isFromFriendList});
  }
  // For a friend the roles are swapped: userId is the key and the mobile may change. The second
  // condition keeps a phone-contact row with the same userId untouched.
  return execSql(db,
                 "UPDATE " + contactTable() +
                     " SET 'realName' = ?,'avatar' = ?,'mobile' = ?,'userType' = ?,'sex' = ?,'isImUser' = ?,"
                     "'statusWithMe' = ?,'receiveMsgInfo' = ?,'isFromFriendList' = ?,'modifTime' = ? "
                     "WHERE userId = ? AND isFromFriendList = ?",
                 {p.realName, p.avatar, p.mobile, p.userType, p.sex, p.isImUser, p.statusWithMe, emptyInfo(),
                  p.isFromFriendList, now, p.userId, p.isFromFriendList});
}

// "1" friend, "2" messaging user but no friend, "0" neither; `hasFriendRow` looks the user up.
template <class HasFriendRow>
std::string relationWith(const ZQVChatPersonModel& person, HasFriendRow hasFriendRow) {
  // The order matters: a record from the friend list is "1" at once, without a lookup and whatever
  // its isImUser says. The lookup runs only for a messaging user with a valid id, so isImUser "0"
  // outside the friend list gives "0" without touching the table.
  if (sys::intValue(person.isFromFriendList) == 1) return "1";
  if (sys::intValue(person.isImUser) != 0 && ZQVObjectUtil::isValidString(person.userId)) {
    return hasFriendRow() ? "1" : "2";
  }
  return "0";
}

// Stores one record of a list, setting the message id of what it was; false when a write failed.
bool storeContactWith(SqlConnection& db, ZQVChatPersonModel& person, std::string& msgId) {
  const bool validId = ZQVObjectUtil::isValidString(person.userId);
  if (validId && person.isFromFriendList == "1") {
    msgId = "1";
    return contactExists(db, person, true) ? updateContactWith(db, person) : insertContactWith(db, person);
  }
  // A phone contact without a user is inserted only when its mobile is new. A row already there is
  // left as it is, so a userId matched to it earlier is not overwritten by an empty one.
  if (!validId && person.isFromFriendList == "0") {
    msgId = "2";
    return contactExists(db, person, false) || insertContactWith(db, person);
  }
  // A matched phone contact only updates a row that already has its mobile. When there is none,
  // nothing is stored and the record still counts as a success, so the rest of the list goes on.
  if (validId && person.isFromFriendList == "0") {
    msgId = "3";
    return !contactExists(db, person, false) || updateContactWith(db, person);
  }
  // Any other combination, such as a friend without a valid id, is skipped without failing the
  // list.
  msgId = "4";
  return true;
}

}  // namespace contact_db_detail

using namespace contact_db_detail;

ZQVChatContactDB& ZQVChatContactDB::instance() {
  static ZQVChatContactDB shared;
  return shared;
}

void ZQVChatContactDB::sendDelegateMsgWithMsgID(const std::string& msgId) {
  instance().notify([&msgId](ZQVChatContactDBDelegate& delegate) { delegate.insertEndWithMsgID(msgId); });
}

bool ZQVChatContactDB::createTableOrColumnWithGroupList() {
  const std::string name = ZQVChatBaseDB::tableNameWithContact();
  // An existing table ends the call here, which keeps this check cheap for the many methods that
  // begin with it. The indexes below are therefore made only together with a new table.
  if (ZQVCacheDB::tableExistWithDBName(ZQVChatBaseDB::dbName(), name)) return true;
  if (!ZQVChatBaseDB::createTable(
          name, "CREATE TABLE IF NOT EXISTS " + contactTable() +
                    " ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, 'userId' TEXT, 'realName' TEXT, "
                    "'avatar' TEXT, 'mobile' TEXT, 'userType' TEXT, 'sex' TEXT, 'isImUser' TEXT, 'statusWithMe' TEXT, "
                    "'receiveMsgInfo' BLOB, 'isFromFriendList' TEXT, 'insertTime' TEXT, 'modifTime' TEXT)")) {
    return false;
  }
  // Friends are found by userId and phone contacts by mobile, thousands of them at a time.
  contactRun("CREATE INDEX IF NOT EXISTS " + quoteSqlIdentifier(name + "_userId") + " ON " + contactTable() + " (userId)", {});
  // The results of both index statements are ignored: without an index the lookups give the same
  // rows, only more slowly.
  contactRun("CREATE INDEX IF NOT EXISTS " + quoteSqlIdentifier(name + "_mobile") + " ON " + contactTable() + " (mobile)", {});
  return true;
}

bool ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList(const std::string& isFromFriendList, double outOfTime) {
  if (!createTableOrColumnWithGroupList()) return false;
  std::optional<std::string> newest;
  const bool read = ZQVCacheDB::eachRowDB(
      ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName()), "SELECT * FROM " + contactTable() + " WHERE isFromFriendList = ? ORDER BY modifTime DESC LIMIT 1",
      {isFromFriendList}, [&newest](SQLite::Statement& row) {
        // The query sorts the newest row first, so one row is enough and returning false stops
        // there.
        newest = ZQVChatBaseDB::columnText(row, "modifTime");
        return false;
      });
  // A failed read answers false, unlike an empty list, which answers true: only a list known to be
  // empty or old asks for a new load.
  if (!read) return false;
  if (!newest) return true;
  const auto stamp = ZQVCacheTime::dateFromString(*newest);
  // The current time is cut to whole seconds. With a stamp of 1000 and outOfTime 600 the answer
  // turns true at 1600, while 1599.9 counts as 1599 and is still too early. A stamp that cannot be
  // parsed gives false.
  return outOfTime > 0 && stamp && *stamp + outOfTime <= static_cast<double>(static_cast<long long>(sys::now()));
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatContactDB::statusWithOtherPerson(
    const std::shared_ptr<ZQVChatPersonModel>& person) {
  // The passed record itself is changed and handed back, not a copy, so other holders of the
  // pointer see the new statusWithMe too.
  if (!person) return nullptr;
  person->statusWithMe = relationWith(*person, [&person] { return checkPersonExistWithPerson(*person, true); });
  return person;
}

bool ZQVChatContactDB::personIsMyFriendWithUserID(const std::string& userId, bool isImUser) {
  if (!ZQVObjectUtil::isValidString(userId)) return false;
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = userId;
  // Marked as not from the friend list on purpose: with "1" relationWith would answer "friend"
  // without looking for a row.
  person->isFromFriendList = "0";
  person->isImUser = isImUser ? "1" : "0";
  return statusWithOtherPerson(person)->statusWithMe == "1";
}

bool ZQVChatContactDB::checkPersonExistWithPerson(const ZQVChatPersonModel& person, bool isFromFriendList) {
  if (!createTableOrColumnWithGroupList()) return false;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  if (!db) return false;
  try {
    // contactExists throws when the table cannot be read; here that becomes false, so false means
    // "not found or not readable".
    return contactExists(*db, person, isFromFriendList);
  } catch (const SQLite::Exception&) {
    return false;
  }
}

ZQVChatContactDB::Persons ZQVChatContactDB::loadAllPersons() { return loadAllWithIsFromFriendList("1"); }

ZQVChatContactDB::Persons ZQVChatContactDB::loadAllPersonsFromMobileContact() { return loadAllWithIsFromFriendList("0"); }

ZQVChatContactDB::Persons ZQVChatContactDB::loadAllWithIsFromFriendList(const std::string& isFromFriendList) {
  if (!createTableOrColumnWithGroupList()) return {};
  return contactQuery("SELECT * FROM " + contactTable() + " WHERE isFromFriendList = ? ORDER BY id", {isFromFriendList});
}

std::vector<std::string> ZQVChatContactDB::loadAllMobileWithIsFromFriendList(bool isFromFriendList) {
  std::vector<std::string> mobiles;
  for (const auto& person : loadAllWithIsFromFriendList(isFromFriendList ? "1" : "0")) mobiles.push_back(person->mobile);
  return mobiles;
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatContactDB::loadPersonWithPersonID(const std::string& userId) {
  if (!createTableOrColumnWithGroupList()) return nullptr;
  // A user may have a row in both lists; the one with the lowest id, stored first, is returned
  // whichever list it belongs to.
  auto found = contactQuery("SELECT * FROM " + contactTable() + " WHERE userId = ? ORDER BY id LIMIT 1", {userId}, 1);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatContactDB::loadPersonWithPersonMobile(const std::string& mobile) {
  if (!createTableOrColumnWithGroupList()) return nullptr;
  auto found = contactQuery("SELECT * FROM " + contactTable() + " WHERE mobile = ? ORDER BY id LIMIT 1", {mobile}, 1);
  return found.empty() ? nullptr : found.front();
}

bool ZQVChatContactDB::insertOrUpdatePersons(const Persons& persons) {
  std::lock_guard lock(contactLock());
  if (persons.empty() || !createTableOrColumnWithGroupList()) return false;
  // Overwritten by each stored record, so the listeners hear about the last one only. A friend
  // followed by an unmatched phone contact ends as "2".
  std::string msgId;
  // One transaction for the whole list: thousands of friends are one write, not thousands.
  const bool stored = ZQVCacheDB::writeTransactionWithDBName(ZQVChatBaseDB::dbName(), [&](SqlConnection& db) {
    for (const auto& person : persons) {
      if (!person) continue;
      // The lookup uses the transaction's own connection and so sees rows written earlier in this
      // list. If friend 7 comes first, a matched phone contact of user 7 gets "1"; if the friend
      // is new and comes after it, the contact gets "2".
      person->statusWithMe = relationWith(*person, [&] { return contactExists(db, *person, true); });
      if (!storeContactWith(db, *person, msgId)) return false;
    }
    return true;
  });
  if (!stored) return false;
  sendDelegateMsgWithMsgID(msgId);
  return true;
}

// Writes one row without an existence check, and the listeners are not told.
bool ZQVChatContactDB::insertPerson(const ZQVChatPersonModel& person) {
  if (!createTableOrColumnWithGroupList()) return false;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  return db && insertContactWith(*db, person);
}

bool ZQVChatContactDB::updatePerson(const ZQVChatPersonModel& person) {
  if (!createTableOrColumnWithGroupList()) return false;
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  return db && updateContactWith(*db, person);
}

bool ZQVChatContactDB::deletePerson(const std::string& userId) {
  if (!ZQVObjectUtil::isValidString(userId) || !createTableOrColumnWithGroupList()) return false;
  // There is no condition on isFromFriendList, so the user's friend row and matched phone-contact
  // row go together.
  const bool ok = contactRun("DELETE FROM " + contactTable() + " WHERE userId = ?", {userId});
  sendDelegateMsgWithMsgID("0");
  return ok;
}

bool ZQVChatContactDB::deletePersonFromMobileContact(const std::string& mobile) {
  if (!createTableOrColumnWithGroupList()) return false;
  const bool ok = contactRun("DELETE FROM " + contactTable() + " WHERE mobile = ?", {mobile});
  sendDelegateMsgWithMsgID("0");
  return ok;
}

bool ZQVChatContactDB::deleteAllPersons() {
  if (!createTableOrColumnWithGroupList()) return false;
  const bool ok = contactRun("DELETE FROM " + contactTable() + " WHERE isFromFriendList = ?", {std::string("1")});
  sendDelegateMsgWithMsgID("0");
  return ok;
}

bool ZQVChatContactDB::deleteAllPersonsFromMobileContact() {
  if (!createTableOrColumnWithGroupList()) return false;
  const bool ok =
      contactRun("DELETE FROM " + contactTable() + " WHERE userId = '' OR isFromFriendList = ?", {std::string("0")});
  sendDelegateMsgWithMsgID("0");
  return ok;
}
