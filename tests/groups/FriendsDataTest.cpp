/*
 * Follows people from service replies and phone-book entries into the signed-in user's contact and
 * friend-request tables, and checks what listeners and callers hear of it. Replies become person
 * records, which are stored under a mark that tells friends ("1") from phone contacts ("0") and
 * are read back through the stores or by direct SQL. The facade tests cover the whole path from a
 * scripted reply to the completion, which for a sent request comes while env.runUntilIdle runs.
 * Stores and facade are shared objects, so listeners attached to them must be detached before a
 * test ends.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <thread>

#include "GroupsFixture.h"
#include "support/sql/FileLocks.h"
#include "contacts/CTLinkmanMode.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/ZQVClassMemberModel.h"
#include "server/ZQVCacheDB.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

using sys::Json;

namespace {

using PersonPtr = std::shared_ptr<ZQVChatPersonModel>;

// The list argument becomes isFromFriendList: "1" stores the person as a friend, "0" as a phone
// contact. isImUser defaults to "1", so a person without messaging must be given "0" explicitly.
PersonPtr person(const std::string& userId, const std::string& name, const std::string& list,
                 const std::string& mobile = "", const std::string& isImUser = "1") {
  auto p = std::make_shared<ZQVChatPersonModel>();
  p->userId = userId;
  p->realName = name;
  p->isFromFriendList = list;
  p->mobile = mobile;
  p->isImUser = isImUser;
  return p;
}

// Builds a friend request whose state sits in addStatus. The name comes from the id, "20015"
// giving "用户20015", and the list mark stays empty because requests have their own table.
PersonPtr request(const std::string& userId, const std::string& state) {
  auto p = person(userId, "用户" + userId, "");
  p->addStatus = state;
  return p;
}

// Keeps the announced ids in order, so a test can check both how many announcements came and which
// kind: "1" follows a store of friends, "2" phone contacts without a user id, "3" phone contacts
// with one, "0" the deletion of the friends.
struct ContactListener : ZQVChatContactDBDelegate {
  std::vector<std::string> ids;
  void insertEndWithMsgID(const std::string& id) override { ids.push_back(id); }
};

struct RequestListener : ZQVChatAddFriendDBDelegate {
  int calls = 0;
  void insertEnd() override { ++calls; }
};

// A column of the contact table's row for a user in one list, read straight from the file.
std::string contactColumn(const std::string& where, const std::string& value, const char* column) {
  // The where text goes into the statement as it stands and must hold one question mark, which
  // value fills. If several rows match, the first is read.
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  auto rows = ZQVCacheDB::executeQueryDB(db, std::string("SELECT * FROM tbl_contact WHERE ") + where, {value});
  // "<no row>" keeps a missing row, or a failed query, apart from a column that is merely empty.
  std::string text = rows && rows->executeStep() ? ZQVChatBaseDB::columnText(*rows, column) : "<no row>";
  ZQVCacheDB::closeDatabaseWithDB(db, rows);
  return text;
}

// Counts both lists together. A failed query gives -1, so it cannot pass for an empty table.
long contactRows() {
  auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
  auto rows = ZQVCacheDB::executeQueryDB(db, "SELECT COUNT(*) FROM tbl_contact", {});
  const long count = rows && rows->executeStep() ? static_cast<long>(rows->getColumn(0).getInt64()) : -1;
  ZQVCacheDB::closeDatabaseWithDB(db, rows);
  return count;
}

}  // namespace

// --- The person record ---

TEST(PersonRecord, ReplyFieldsBecomeTexts) {
  struct Case {
    const char* what;
    Json reply;
    std::string realName, isImUser;
    int status;
  };
  // A missing name and an empty one both become the placeholder 暂无姓名. A missing status reads as 1,
  // while 0 is kept whether it came as a number or as text.
  const Case cases[] = {
      {"full", {{"userId", "20009"}, {"realName", "张老师"}, {"isImUser", "1"}, {"status", "1"}}, "张老师", "1", 1},
      {"empty name", {{"userId", "20009"}, {"realName", ""}}, "暂无姓名", "", 1},
      {"no name", {{"userId", "20009"}}, "暂无姓名", "", 1},
      {"status 0 number", {{"userId", "1"}, {"status", 0}}, "暂无姓名", "", 0},
      {"status \"0\"", {{"userId", "1"}, {"status", "0"}}, "暂无姓名", "", 0},
      {"isImUser number", {{"userId", "1"}, {"isImUser", 1}, {"realName", "王"}}, "王", "1", 1},
  };
  for (const auto& c : cases) {
    auto p = ZQVChatPersonModel::personWithDic(c.reply);
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->realName, c.realName) << c.what;
    EXPECT_EQ(p->isImUser, c.isImUser) << c.what;
    EXPECT_EQ(p->status, c.status) << c.what;
    // The reply alone leaves these three empty; the list mark and statusWithMe are filled in when
    // a whole list is stored, as personListWithArray does below.
    EXPECT_TRUE(p->statusWithMe.empty() && p->addStatus.empty() && p->isFromFriendList.empty()) << c.what;
  }
  // An empty object, an array and a bare text are no person and give null.
  EXPECT_FALSE(ZQVChatPersonModel::personWithDic(Json::object()));
  EXPECT_FALSE(ZQVChatPersonModel::personWithDic(Json::array({1})));
  EXPECT_FALSE(ZQVChatPersonModel::personWithDic("20009"));
  EXPECT_TRUE(ZQVChatPersonModel::initWithPersonDic(Json::object())) << "an empty record is still a record";
}

TEST(PersonRecord, RequestTextsFollowTheState) {
  struct Case {
    std::string state, allMsg, shortLine;
  };
  // States 1 to 3 are the user's own steps, and both texts name the other person. For 4 to 6 the
  // short line drops the name: "李华想加你为好友" becomes "想加你为好友". Other states give two empty texts.
  const Case cases[] = {
      {"1", "我已申请加李华为好友", "我已申请加李华为好友"},
      {"2", "我已同意李华加我为好友", "我已同意李华加我为好友"},
      {"3", "我已拒绝李华加我为好友", "我已拒绝李华加我为好友"},
      {"4", "李华想加你为好友", "想加你为好友"},
      {"5", "李华已同意我的好友申请", "已同意我的好友申请"},
      {"6", "李华已拒绝我的好友申请", "已拒绝我的好友申请"},
      {"7", "", ""},
      {"", "", ""},
      {"x", "", ""},
  };
  for (const auto& c : cases) {
    ZQVChatPersonModel p;
    p.realName = "李华";
    p.addStatus = c.state;
    EXPECT_EQ(p.allMsg(), c.allMsg) << c.state;
    EXPECT_EQ(ZQVChatPersonModel::personInfoWithPerson(p), c.shortLine) << c.state;
  }
}

TEST(PersonRecord, TeachersComeFirstThenLetters) {
  auto teacher = person("20009", "张老师", "1");
  teacher->userType = "T";
  auto parent = person("20011", "李华", "1");
  parent->userType = "G";
  // The parent is passed first, so the teacher's leading place comes from the sorting and not from
  // the input order.
  auto sections = ZQVChatPersonModel::teacherListWithTeachers({parent, teacher});
  ASSERT_EQ(sections.size(), 2u);
  ASSERT_EQ(sections[0]["老师"].size(), 1u);
  EXPECT_EQ(sections[0]["老师"][0]["userId"], "20009");
  EXPECT_EQ(sections[0]["老师"][0]["name"], "张老师");
  // After the teachers, a section's key is the first letter of the name in pinyin: 李华 goes under
  // "L".
  EXPECT_EQ(sections[1].begin().key(), "L");

  auto noTeachers = ZQVChatPersonModel::teacherListWithTeachers({parent});
  ASSERT_EQ(noTeachers.size(), 2u);
  EXPECT_EQ(noTeachers[0], (Json{{"老师", Json::array()}})) << "the teachers' section is there even when empty";
  // With no persons at all, even the teachers' section is left out.
  EXPECT_TRUE(ZQVChatPersonModel::teacherListWithTeachers({}).empty());

  // This list gives teachers no place of their own: 张老师 falls under "Z", after 李华 under "L".
  auto letters = ZQVChatPersonModel::personListWithPersons({parent, teacher});
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(letters[0].begin().key(), "L");
  EXPECT_EQ(letters[1].begin().key(), "Z");
  const Json row = letters[1]["Z"][0];
  // Checks that the keys are present, not what they hold: sex and headPic were not set on this
  // teacher, and their keys must be there all the same.
  for (const char* key : {"userId", "userType", "sex", "name", "mobile", "headPic", "isImUser", "statusWithMe",
                          "isFromFriendList"}) {
    EXPECT_TRUE(row.contains(key)) << key;
  }
}

class PersonLists : public GroupsFixture {};

TEST_F(PersonLists, RepliesAreMarkedAndStoredSkippingNonPersons) {
  auto listener = std::make_shared<ContactListener>();
  ZQVChatContactDB::instance().addDelegate(listener);
  // Four entries go in; the empty object and the text are skipped, which leaves 20009 and the
  // nameless 20010. The 1 marks the list as friends and ends up as isFromFriendList "1".
  auto stored = ZQVChatPersonModel::personListWithArray(
      Json::array({{{"userId", "20009"}, {"realName", "张老师"}}, Json::object(), "x", {{"userId", "20010"}}}), 1);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->isFromFriendList, "1");
  EXPECT_EQ(stored[0]->statusWithMe, "1");
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 2u);
  // The whole list makes one announcement, not one per person.
  EXPECT_EQ(listener->ids, (std::vector<std::string>{"1"}));

  // Both calls end up with no person, one because its entries are skipped and one because the list
  // is empty.
  EXPECT_TRUE(ZQVChatPersonModel::personListWithArray(Json::array({Json::object(), 3}), 1).empty());
  EXPECT_TRUE(ZQVChatPersonModel::personListWithArray(Json::array(), 1).empty());
  EXPECT_EQ(listener->ids.size(), 1u) << "nothing stored, nobody told";
  // This fixture attaches no listener itself, so the test that added one has to detach it.
  ZQVChatContactDB::instance().removeDelegate();
}

TEST_F(PersonLists, PhoneBookEntriesWithoutANameAreNamed) {
  auto named = std::make_shared<CTLinkmanMode>();
  named->name = "王芳";
  named->phone = "13800000001";
  auto nameless = std::make_shared<CTLinkmanMode>();
  nameless->phone = "13800000002";
  // The null entry is passed over without stopping the list, so two rows are stored.
  ZQVChatPersonModel::personListWithCTLinkmanModes({named, nameless, nullptr});
  EXPECT_EQ(nameless->name, "暂无姓名") << "the entry itself carries the name afterwards";
  auto contacts = ZQVChatContactDB::loadAllPersonsFromMobileContact();
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[1]->realName, "暂无姓名");
  // A phone contact without a user id is neither a friend nor a messaging user, hence "0".
  EXPECT_EQ(contacts[1]->statusWithMe, "0");
  EXPECT_EQ(contacts[1]->isFromFriendList, "0");
}

// Two lists stored from two threads at once: both end up stored, and nobody waits forever on the
// person and contact locks.
TEST_F(PersonLists, TwoListsFromTwoThreadsBothArrive) {
  Json friends = Json::array();
  Json phones = Json::array();
  // Friends carry a user id and no number, phone entries a number and no user id, so rows of the
  // two lists have nothing to match on.
  for (int i = 0; i < 200; ++i) {
    friends.push_back({{"userId", std::to_string(30000 + i)}, {"realName", "友" + std::to_string(i)}});
    phones.push_back({{"realName", "机" + std::to_string(i)}, {"mobile", std::to_string(13900000000LL + i)}});
  }
  std::thread a([&] { ZQVChatPersonModel::personListWithArray(friends, 1); });
  // This thread enters the contact store directly and then through the person model, so both ways
  // in can meet the other thread's store.
  std::thread b([&] {
    std::vector<PersonPtr> direct;
    for (int i = 0; i < 200; ++i) direct.push_back(person("", "另" + std::to_string(i), "0", std::to_string(13700000000LL + i), "0"));
    ZQVChatContactDB::insertOrUpdatePersons(direct);
    ZQVChatPersonModel::personListWithArray(phones, 0);
  });
  // Both threads use the local lists by reference and must be finished before the rows are
  // counted.
  a.join();
  b.join();
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 200u);
  // The numbers starting at 13700000000 and at 13900000000 do not overlap, so 200 and 200 rows
  // give 400, with none merged.
  EXPECT_EQ(ZQVChatContactDB::loadAllPersonsFromMobileContact().size(), 400u);
}

// A friend list stored while another connection writes the file waits for it and keeps every row.
TEST_F(PersonLists, FriendsStoredWhileAnotherConnectionWritesAreAllKept) {
  // The table is made before the other connection takes the file, because creating it needs the
  // same write lock.
  ASSERT_TRUE(ZQVChatContactDB::createTableOrColumnWithGroupList());
  std::vector<PersonPtr> friends;
  for (int i = 0; i < 100; ++i) friends.push_back(person(std::to_string(30000 + i), "友" + std::to_string(i), "1", "", "1"));
  LockWaitWatch watch;
  OtherWriter other;
  // The other writer commits once a waiter is seen, so the store is really held up and does not
  // just find the file free. The thread uses watch and other by reference, so it must be joined
  // before they go out of scope.
  std::thread letGo([&] {
    watch.awaitWaiter();
    other.transaction.commit();
  });
  const bool stored = ZQVChatContactDB::insertOrUpdatePersons(friends);
  watch.stopWatching();
  letGo.join();
  EXPECT_TRUE(stored);
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 100u);
}

// --- The contact table ---

class ContactTable : public GroupsFixture {
 protected:
  ContactTable() { ZQVChatContactDB::instance().addDelegate(listener); }
  ~ContactTable() override { ZQVChatContactDB::instance().removeDelegate(); }
  // The listener's initialiser runs before the constructor's body, so it exists by the time it is
  // attached.
  std::shared_ptr<ContactListener> listener = std::make_shared<ContactListener>();
};

TEST_F(ContactTable, EachListKeepsOneRowPerPerson) {
  ASSERT_TRUE(ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张老师", "1", "13900000009")}));
  const std::string inserted = contactColumn("userId = ?", "20009", "insertTime");
  // Moves the clock on, so that modifTime must differ from insertTime after the second store;
  // without this the two could be equal.
  env.advance(5);
  ASSERT_TRUE(ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张华", "1", "13900000009")}));
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 1u);
  EXPECT_EQ(contactColumn("userId = ?", "20009", "realName"), "张华");
  EXPECT_EQ(contactColumn("userId = ?", "20009", "insertTime"), inserted) << "an update keeps insertTime";
  EXPECT_NE(contactColumn("userId = ?", "20009", "modifTime"), inserted);

  // A phone contact stored twice keeps its first row unchanged.
  ZQVChatContactDB::insertOrUpdatePersons({person("", "王芳", "0", "+86 138-0013-8000", "0")});
  // The same number under another name: with no user id the number identifies the row, and the new
  // name is dropped.
  ZQVChatContactDB::insertOrUpdatePersons({person("", "王小芳", "0", "+86 138-0013-8000", "0")});
  auto phones = ZQVChatContactDB::loadAllPersonsFromMobileContact();
  ASSERT_EQ(phones.size(), 1u);
  EXPECT_EQ(phones[0]->realName, "王芳");
  // Two friend stores and then two phone stores. The last one is announced too, although it
  // changed no row.
  EXPECT_EQ(listener->ids, (std::vector<std::string>{"1", "1", "2", "2"}));

  // The service matches that number to a user: the phone row gets the user, nothing is added.
  ZQVChatContactDB::insertOrUpdatePersons({person("20015", "王芳", "0", "+86 138-0013-8000", "1")});
  // No phone row has this number, so user 20016 is not stored and the count below stays at one.
  ZQVChatContactDB::insertOrUpdatePersons({person("20016", "无人", "0", "13000000000", "1")});
  phones = ZQVChatContactDB::loadAllPersonsFromMobileContact();
  ASSERT_EQ(phones.size(), 1u);
  EXPECT_EQ(phones[0]->userId, "20015");
  EXPECT_EQ(phones[0]->statusWithMe, "2") << "a messaging user who is no friend";
  // The phone contacts in this store carried a user id, which is announced as "3" and not "2".
  EXPECT_EQ(listener->ids.back(), "3");

  // The same person as a friend and as a phone contact has two rows; the first one answers.
  ZQVChatContactDB::insertOrUpdatePersons({person("20015", "王芳", "1", "+86 138-0013-8000")});
  EXPECT_EQ(contactRows(), 3) << "张老师, and 王芳 in each list";
  // 20015 has a phone row and a newer friend row. The phone row came first, so the mark read here
  // is "0".
  EXPECT_EQ(ZQVChatContactDB::loadPersonWithPersonID("20015")->isFromFriendList, "0");
  EXPECT_EQ(ZQVChatContactDB::loadPersonWithPersonMobile("+86 138-0013-8000")->userId, "20015");
}

TEST_F(ContactTable, FriendshipNeedsAMessagingUserWithAFriendRow) {
  ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张老师", "1")});
  struct Case {
    const char* userId;
    bool isImUser;
    bool friendly;
  };
  // The same user 20009 is a friend with messaging and none without it. An empty id and the texts
  // "null" and "(null)" count as no id.
  const Case cases[] = {{"20009", true, true}, {"20009", false, false}, {"20010", true, false},
                        {"", true, false},     {"null", true, false},   {"(null)", true, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZQVChatContactDB::personIsMyFriendWithUserID(c.userId, c.isImUser), c.friendly) << c.userId << c.isImUser;
  }
  struct Relation {
    PersonPtr who;
    const char* status;
  };
  // The names are labels for failures. The friend mark alone gives "1" (a), and so does a friend
  // row stored for the same user (b). A messaging user without one gets "2" (c), and a person who
  // is neither gets "0" (d). Without a user id the result is "0" even when isImUser is "1" (e).
  const Relation relations[] = {{person("20010", "a", "1", "", "0"), "1"},
                                {person("20009", "b", "0", "", "1"), "1"},
                                {person("20010", "c", "0", "", "1"), "2"},
                                {person("20010", "d", "0", "", "0"), "0"},
                                {person("", "e", "0", "", "1"), "0"}};
  for (const auto& r : relations) {
    EXPECT_EQ(ZQVChatContactDB::statusWithOtherPerson(r.who)->statusWithMe, r.status) << r.who->realName;
  }
  // A null person is handed back as null.
  EXPECT_FALSE(ZQVChatContactDB::statusWithOtherPerson(nullptr));
}

TEST_F(ContactTable, DeletesTouchOnlyTheirRows) {
  // The friend without a user id is left out, and the rest of its list is still stored.
  ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张老师", "1"), person("", "空号", "1")});
  ZQVChatContactDB::insertOrUpdatePersons({person("", "王芳", "0", "13800000001", "0")});
  ASSERT_EQ(contactRows(), 1 + 1) << "a friend without a user id is not stored";

  ZQVChatContactDB::deleteAllPersons();
  EXPECT_TRUE(ZQVChatContactDB::loadAllPersons().empty());
  EXPECT_EQ(ZQVChatContactDB::loadAllPersonsFromMobileContact().size(), 1u) << "phone rows stay";
  // Clearing the friends is announced as well, with the id "0".
  EXPECT_EQ(listener->ids.back(), "0");

  // The friend is put back to check the opposite direction: clearing the phone contacts must leave
  // friends alone.
  ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张老师", "1")});
  ZQVChatContactDB::deleteAllPersonsFromMobileContact();
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 1u);
  EXPECT_TRUE(ZQVChatContactDB::loadAllPersonsFromMobileContact().empty());

  // The text "null" is refused as an id, so the call reports false.
  EXPECT_FALSE(ZQVChatContactDB::deletePerson("null"));
  EXPECT_TRUE(ZQVChatContactDB::deletePerson("20009"));
  EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonID("20009"));

  // Taken just before the call, since the earlier stores and deletes have already added
  // announcements.
  const auto before = listener->ids.size();
  EXPECT_FALSE(ZQVChatContactDB::insertOrUpdatePersons({}));
  EXPECT_EQ(listener->ids.size(), before) << "an empty list tells nobody";
}

TEST_F(ContactTable, AListIsFetchedAgainAfterADay) {
  // A list without rows is due for fetching whatever the age limit.
  EXPECT_TRUE(ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("1", 86400)) << "empty";
  ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张老师", "1")});
  EXPECT_FALSE(ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("1", 86400));
  EXPECT_TRUE(ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("0", 86400)) << "the other list is empty";
  // Ages are in seconds. The clock first stands at about 86390 since the store, still within the
  // day, and 20 more make 86410, which is past it.
  env.advance(86400 - 10);
  EXPECT_FALSE(ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("1", 86400));
  env.advance(20);
  EXPECT_TRUE(ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("1", 86400));
  // A limit of 0 switches the age check off, even though the row is now more than a day old.
  EXPECT_FALSE(ZQVChatContactDB::moreThanLastLoadAllWithFromFriendList("1", 0)) << "no age never asks";
}

TEST_F(ContactTable, ValuesAreMatchedAsPlainText) {
  // Pasted between quotes in a statement, this text would read userId = '1' OR '1'='1', which is
  // true for every row. Taken as one plain value it equals no stored id.
  const std::string odd = "1' OR '1'='1";
  ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张老师", "1")});
  EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonID(odd));
  EXPECT_FALSE(ZQVChatContactDB::personIsMyFriendWithUserID(odd, true));
  // True means that the delete ran, not that a row was removed; the friend stored above must still
  // be there.
  EXPECT_TRUE(ZQVChatContactDB::deletePerson(odd));
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 1u);
}

// --- The friend-request table ---

class FriendRequests : public GroupsFixture {
 protected:
  FriendRequests() { ZQVChatAddFriendDB::instance().addDelegate(listener); }
  ~FriendRequests() override { ZQVChatAddFriendDB::instance().removeDelegate(); }
  // Reads the mark straight from the file. Despite the column's name, "1" stands for a request not
  // yet seen and "0" for one that is.
  std::string readMark(const std::string& userId) {
    auto db = ZQVCacheDB::openDatabaseWithDBName(ZQVChatBaseDB::dbName());
    auto rows = ZQVCacheDB::executeQueryDB(db, "SELECT isRead FROM tbl_addFriends WHERE userId = ?", {userId});
    std::string mark = rows && rows->executeStep() ? rows->getColumn(0).getString() : "<no row>";
    ZQVCacheDB::closeDatabaseWithDB(db, rows);
    return mark;
  }
  std::shared_ptr<RequestListener> listener = std::make_shared<RequestListener>();
};

TEST_F(FriendRequests, OneRowPerUserWithItsReadMark) {
  // An empty table answers with the time 0 and no record, so callers need no separate check for
  // emptiness.
  EXPECT_EQ(ZQVChatAddFriendDB::latestMessageTime(), 0);
  EXPECT_FALSE(ZQVChatAddFriendDB::latestMessage());
  auto first = request("20015", "4");
  first->isImUser = "1";
  first->reason = "我是王芳";
  ASSERT_TRUE(ZQVChatAddFriendDB::insertOrUpdatePersons({first}));
  EXPECT_EQ(listener->calls, 1);
  auto stored = ZQVChatAddFriendDB::loadGroupWithPersonID("20015");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->addStatus, "4");
  EXPECT_EQ(stored->reason, "我是王芳");
  EXPECT_EQ(stored->isImUser, "1");
  // The test gave the request no time, so the store must have filled it in.
  EXPECT_FALSE(stored->time.empty());
  EXPECT_GT(ZQVChatAddFriendDB::latestMessageTime(), 0);

  // Each later state updates the same row; the user's own answers count as seen.
  struct Case {
    std::string state, mark;
  };
  // The order makes the mark change both ways: 2 clears it, 4 sets it again, 3 clears it, 5 sets
  // it. The unknown state 9 also counts as unread.
  for (const Case& c : {Case{"2", "0"}, Case{"4", "1"}, Case{"3", "0"}, Case{"5", "1"}, Case{"6", "1"}, Case{"9", "1"}}) {
    ZQVChatAddFriendDB::insertOrUpdatePersons({request("20015", c.state)});
    EXPECT_EQ(readMark("20015"), c.mark) << c.state;
    EXPECT_EQ(ZQVChatAddFriendDB::loadAllPersons().size(), 1u) << c.state;
  }
}

TEST_F(FriendRequests, UnreadCountsAndMarks) {
  // The clock moves on before each request, so the three have different times and "newest first"
  // has one right answer.
  env.advance(1);
  ZQVChatAddFriendDB::insertOrUpdatePersons({request("20015", "4")});
  env.advance(1);
  ZQVChatAddFriendDB::insertOrUpdatePersons({request("20016", "5")});
  env.advance(1);
  ZQVChatAddFriendDB::insertOrUpdatePersons({request("20017", "6")});
  EXPECT_EQ(ZQVChatAddFriendDB::unreadMessagesCount(), 3);
  EXPECT_EQ(ZQVChatAddFriendDB::loadAllPersons().front()->userId, "20017") << "newest first";
  EXPECT_EQ(ZQVChatAddFriendDB::latestMessage()->userId, "20017");

  // With an id, one row is marked and the count falls from 3 to 2.
  ZQVChatAddFriendDB::maskAsRead(true, std::string("20016"));
  EXPECT_EQ(ZQVChatAddFriendDB::unreadMessagesCount(), 2);
  // Without an id the call reaches the whole table.
  ZQVChatAddFriendDB::maskAsRead(true);
  EXPECT_EQ(ZQVChatAddFriendDB::unreadMessagesCount(), 0);
  // Passing false turns the rows back to unread.
  ZQVChatAddFriendDB::maskAsRead(false, std::string("null"));
  EXPECT_EQ(ZQVChatAddFriendDB::unreadMessagesCount(), 3) << "an invalid id marks every row";

  // Deleting refuses an empty id, whereas marking above widens an invalid one to the whole table.
  EXPECT_FALSE(ZQVChatAddFriendDB::deletePersonWithPersonID(""));
  EXPECT_TRUE(ZQVChatAddFriendDB::deletePersonWithPersonID("20016"));
  EXPECT_EQ(ZQVChatAddFriendDB::loadAllPersons().size(), 2u);
  ZQVChatAddFriendDB::deleteAllPersons();
  EXPECT_TRUE(ZQVChatAddFriendDB::loadAllPersons().empty());
  EXPECT_EQ(ZQVChatAddFriendDB::unreadMessagesCount(), 0);
  EXPECT_FALSE(ZQVChatAddFriendDB::insertOrUpdatePersons({}));
}

// --- The facade's people calls ---

namespace {

// Counts the completion's calls, so that a missing answer and a doubled one both show up.
struct PersonOutcome {
  int calls = 0;
  PersonPtr person;
  std::optional<sys::Error> error;
};

// The list is optional because no list and an empty list mean different things: a refusal brings
// none, a user without friends gets an empty one.
struct PersonsOutcome {
  int calls = 0;
  std::optional<std::vector<PersonPtr>> persons;
  std::optional<sys::Error> error;
};

}  // namespace

class PeopleFacade : public GroupsFixture {
 protected:
  // Sends the request, runs the loop until nothing is left to do and returns what the completion
  // was told. The completion holds the outcome by shared pointer, so it stays valid however late
  // the answer comes.
  std::shared_ptr<PersonOutcome> personInfo(const std::string& userId) {
    auto outcome = std::make_shared<PersonOutcome>();
    facade->asyncFetchPersonInfoWithUserID(userId, [outcome](const auto& p, const auto& error) {
      ++outcome->calls;
      outcome->person = p;
      outcome->error = error;
    });
    env.runUntilIdle();
    return outcome;
  }
  std::shared_ptr<PersonOutcome> stranger(const std::string& account) {
    auto outcome = std::make_shared<PersonOutcome>();
    facade->asyncFetchStrangerInfoWithAccount(account, [outcome](const auto& p, const auto& error) {
      ++outcome->calls;
      outcome->person = p;
      outcome->error = error;
    });
    env.runUntilIdle();
    return outcome;
  }
  std::shared_ptr<PersonsOutcome> friends() {
    auto outcome = std::make_shared<PersonsOutcome>();
    facade->asyncFetchFriendList([outcome](const auto& list, const auto& error) {
      ++outcome->calls;
      // List and error are both recorded, since an empty friend list arrives together with a
      // message.
      outcome->persons = list;
      outcome->error = error;
    });
    env.runUntilIdle();
    return outcome;
  }
  std::shared_ptr<ZQVChatAsyncBlockRequest> facade = ZQVChatAsyncBlockRequest::sharedInstance();
};

TEST_F(PeopleFacade, PersonAndStrangerByOutcome) {
  struct Case {
    const char* what;
    Json reply;  // null: the transport fails
    bool person;
    std::string message;
  };
  // A person comes out when the result is "1" and the data is a filled object. An empty object or
  // a list is turned down despite the "1", and the service's msg becomes the error's message.
  const Case cases[] = {
      {"found", {{"result", "1"}, {"msg", ""}, {"data", {{"userId", "20009"}, {"realName", "张老师"}}}}, true, "<none>"},
      {"empty data", {{"result", "1"}, {"msg", "查无此人"}, {"data", Json::object()}}, false, "查无此人"},
      {"a list", {{"result", "1"}, {"msg", "格式"}, {"data", Json::array({{{"userId", "1"}}})}}, false, "格式"},
      {"refused", {{"result", "0"}, {"msg", "拒绝"}}, false, "拒绝"},
      {"transport", nullptr, false, ""},
  };
  for (const auto& c : cases) {
    // The person and the stranger request follow the same rules, so the cases run against both
    // paths.
    for (const char* path : {"/04/1", "/06/3"}) {
      SCOPED_TRACE(std::string(c.what) + " " + path);
      // Clears the previous round's requests, so the count of one below belongs to this case.
      service.clearLog();
      if (c.reply.is_null()) {
        service.reply(path, fake::Reply::withStatus(500));
      } else {
        service.reply(path, c.reply);
      }
      auto outcome = std::string(path) == "/04/1" ? personInfo("20009") : stranger("13900000009");
      EXPECT_EQ(outcome->calls, 1);
      EXPECT_EQ(bool(outcome->person), c.person);
      EXPECT_EQ(bool(outcome->error), !c.person);
      // For a failed transport an error is required, but its wording is left open.
      if (!c.reply.is_null()) {
        EXPECT_EQ(zqvMessageOf(outcome->error), c.message);
      }
      ASSERT_EQ(service.requestsTo(path).size(), 1u);
      // The person request sends isCurUser along with the id, the stranger request just the
      // account.
      EXPECT_EQ(service.requestsTo(path)[0].params, std::string(path) == "/04/1"
                                                        ? (Json{{"userId", "20009"}, {"isCurUser", "0"}})
                                                        : (Json{{"account", "13900000009"}}));
    }
  }

  service.clearLog();
  // Unusable ids are answered once with an error and are not sent, which the empty request log
  // after the loop confirms.
  for (const char* id : {"", "null", "(null)"}) {
    auto p = personInfo(id);
    EXPECT_EQ(p->calls, 1);
    EXPECT_EQ(zqvMessageOf(p->error), "-->[简单用户信息接口] -->userId为空");
    auto s = stranger(id);
    EXPECT_EQ(zqvMessageOf(s->error), "-->[陌生人信息接口] -->userId为空");
  }
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(PeopleFacade, FriendListReplacesOrEmptiesTheFriendRows) {
  // A phone contact is stored beforehand, to show that replacing the friends leaves that list
  // alone.
  ZQVChatContactDB::insertOrUpdatePersons({person("", "王芳", "0", "13800000001", "0")});
  // The empty object in the middle is dropped, so three entries give two friends, and the empty
  // name is stored as the placeholder.
  service.reply("/06/1", {{"result", "1"},
                          {"msg", ""},
                          {"data", Json::array({{{"userId", "20009"}, {"realName", "张老师"}, {"isImUser", "1"}},
                                                Json::object(),
                                                {{"userId", "20011"}, {"realName", ""}}})}});
  auto got = friends();
  EXPECT_EQ(got->calls, 1);
  ASSERT_TRUE(got->persons);
  EXPECT_EQ(got->persons->size(), 2u);
  EXPECT_FALSE(got->error);
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 2u);
  EXPECT_EQ(ZQVChatContactDB::loadPersonWithPersonID("20011")->realName, "暂无姓名");
  const Json sent = service.requestsTo("/06/1")[0].params;
  EXPECT_TRUE(sent.is_null() || sent.empty()) << "no parameters: " << sent.dump();

  // Null data and an empty array both mean that there are no friends: the friend rows are removed,
  // and the caller gets an empty list with the service's message as the error.
  for (const Json& data : {Json(nullptr), Json::array()}) {
    service.reply("/06/1", {{"result", "1"}, {"msg", "暂无好友"}, {"data", data}});
    got = friends();
    ASSERT_TRUE(got->persons);
    EXPECT_TRUE(got->persons->empty());
    EXPECT_EQ(zqvMessageOf(got->error), "暂无好友");
    EXPECT_TRUE(ZQVChatContactDB::loadAllPersons().empty());
    EXPECT_EQ(ZQVChatContactDB::loadAllPersonsFromMobileContact().size(), 1u) << "phone rows stay";
  }

  // Puts one friend back, so that the refusal below has a row to keep.
  ZQVChatContactDB::insertOrUpdatePersons({person("20009", "张老师", "1")});
  service.reply("/06/1", {{"result", "0"}, {"msg", "稍后"}});
  got = friends();
  // A refusal hands over no list at all, unlike the empty list above.
  EXPECT_FALSE(got->persons);
  EXPECT_EQ(zqvMessageOf(got->error), "稍后");
  EXPECT_EQ(ZQVChatContactDB::loadAllPersons().size(), 1u) << "a refusal keeps the friends";
}

TEST_F(PeopleFacade, AFriendListAnsweredAfterAUserChangeStoresNothing) {
  // The delay leaves time for the user to change while the request is under way; the new user is
  // set before the loop runs.
  service.reply("/06/1", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", Json::array({{{"userId", "20009"}}})}})
                             .delayed(0.3));
  auto outcome = std::make_shared<PersonsOutcome>();
  facade->asyncFetchFriendList([outcome](const auto&, const auto&) { ++outcome->calls; });
  user = "20002";
  env.runUntilIdle();
  EXPECT_EQ(outcome->calls, 0);
  EXPECT_TRUE(ZQVChatContactDB::loadAllPersons().empty());
  // Switches back to look into the first user's file too: the late reply is stored for neither
  // user.
  user = "20001";
  EXPECT_TRUE(ZQVChatContactDB::loadAllPersons().empty());
}

TEST_F(PeopleFacade, InvitationStatusStoresMatchedContacts) {
  ZQVChatContactDB::insertOrUpdatePersons({person("", "王芳", "0", "13800000001", "0"), person("", "李四", "0", "13800000002", "0")});
  // The first person matches a stored number; the second has a number that is in no stored
  // contact.
  service.reply("/06/2", {{"result", "1"},
                          {"msg", ""},
                          {"data", Json::array({{{"userId", "20015"}, {"mobile", "13800000001"}, {"isImUser", "1"}},
                                                {{"userId", "20099"}, {"mobile", "13999999999"}, {"isImUser", "1"}}})}});
  // A book's matches are stored off the main loop, and the completion finds them stored.
  struct WriterListener : ZQVChatContactDBDelegate {
    // Records the thread of each announcement, which tells where the rows were written.
    std::vector<std::thread::id> writers;
    void insertEndWithMsgID(const std::string&) override { writers.push_back(std::this_thread::get_id()); }
  };
  auto listener = std::make_shared<WriterListener>();
  ZQVChatContactDB::instance().addDelegate(listener);
  auto outcome = std::make_shared<PersonsOutcome>();
  std::string storedAtCompletion;
  // The completion writes into a local by reference, which holds because the loop below runs it
  // before the test returns.
  facade->asyncFetchFriendListInvitationWithMobiles(Json::array({"13800000001", "13800000002"}),
                                                   [outcome, &storedAtCompletion](const auto& list, const auto& error) {
                                                     ++outcome->calls;
                                                     outcome->persons = list;
                                                     outcome->error = error;
                                                     // Reads the table inside the completion: the contact
                                                     // must already have its user id here, not merely by
                                                     // the end of the test.
                                                     auto row = ZQVChatContactDB::loadPersonWithPersonMobile("13800000001");
                                                     storedAtCompletion = row ? row->userId : "<no row>";
                                                   });
  env.runUntilIdle();
  ZQVChatContactDB::instance().removeDelegate();
  ASSERT_EQ(outcome->calls, 1);
  EXPECT_EQ(storedAtCompletion, "20015");
  // Without this check the loop below would pass on an empty list and prove nothing.
  ASSERT_FALSE(listener->writers.empty());
  // The test's own thread runs the main loop, so an announcement from the same thread would mean
  // storing there.
  for (const auto& writer : listener->writers) EXPECT_NE(writer, std::this_thread::get_id()) << "stored on the main loop";
  ASSERT_TRUE(outcome->persons);
  // The caller is given both persons of the reply, although the second has no contact row to
  // update.
  EXPECT_EQ(outcome->persons->size(), 2u);
  EXPECT_EQ(service.requestsTo("/06/2")[0].params, (Json{{"mobiles", Json::array({"13800000001", "13800000002"})}}));
  EXPECT_EQ(ZQVChatContactDB::loadPersonWithPersonMobile("13800000001")->userId, "20015");
  // The contact is now known as a messaging user but has no friend row, hence "2".
  EXPECT_EQ(ZQVChatContactDB::loadPersonWithPersonMobile("13800000001")->statusWithMe, "2");
  EXPECT_FALSE(ZQVChatContactDB::loadPersonWithPersonMobile("13999999999")) << "a number nobody asked for";
}

TEST_F(PeopleFacade, ParentRelationRefusalHasItsOwnDomain) {
  // The result is "1", but an empty list of parents still counts as a failure and carries the
  // service's msg.
  service.reply("/001/04/2", {{"result", "1"}, {"msg", "没有家长"}, {"data", Json::array()}});
  std::optional<sys::Error> error;
  facade->asyncFetchParentRelationWithUserID("30001", [&](const auto&, const auto& e) { error = e; });
  env.runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, "err");
  EXPECT_EQ(zqvMessageOf(error), "没有家长");
}

namespace {
struct ClassDelegate : ZQVChatAsyncBlockRequestDelegate {
  std::vector<std::string> messages;
  void asyncFetchClassMembersFinished(const std::shared_ptr<ZQVClassMemberModel>&,
                                      const std::optional<sys::Error>& error) override {
    messages.push_back(zqvMessageOf(error));
  }
};
}  // namespace

TEST_F(PeopleFacade, ClassMembersTellCompletionAndDelegate) {
  auto delegate = std::make_shared<ClassDelegate>();
  facade->addDelegate(delegate);
  std::string completionMessage;
  // An empty class id is answered before the call returns: the checks below pass without the loop
  // having run.
  facade->asyncFetchClassListWithClassID("", [&](const auto&, const auto& e) { completionMessage = zqvMessageOf(e); }, false);
  EXPECT_EQ(completionMessage, "-->[加班级接口] -->classId为空");
  EXPECT_EQ(delegate->messages, (std::vector<std::string>{"-->[加班级接口] -->classId为空"}));

  service.reply("/001/04/1", {{"result", "1"},
                              {"msg", ""},
                              {"data", {{"classId", "7001"}, {"teachers", Json::array({{{"userId", "20009"}, {"userType", "T"}}})},
                                        {"students", Json::array()}}}});
  int completions = 0;
  Json storedAtCompletion;
  bool onMainThread = false;
  // The second round finds the class stored a moment ago. It sends no request and does not call
  // the completion, which is why completions ends at 1.
  for (int i = 0; i < 2; ++i) {
    facade->asyncFetchClassListWithClassID("7001", [&](const auto&, const auto&) {
      ++completions;
      // The page that asked reads the class from the table as soon as it hears back.
      storedAtCompletion = ZQVClassMemberModel::membersDatasourceFromDBWithClassID("7001");
      onMainThread = sys::isMainThread();
    }, false);
    env.runUntilIdle();
  }
  // One section is expected: the teacher's. With no students in the reply, no letter section
  // follows.
  ASSERT_EQ(storedAtCompletion.size(), 1u);
  EXPECT_EQ(storedAtCompletion[0]["老师"][0]["userId"], "20009");
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(service.requestsTo("/001/04/1").size(), 1u) << "twice within an hour sends once";
  EXPECT_EQ(completions, 1);
  // One message from the empty id and one from the first round; the second round adds none.
  EXPECT_EQ(delegate->messages.size(), 2u);
  // The facade is told which delegate to drop, unlike the stores, whose removeDelegate takes no
  // argument.
  facade->removeDelegate(delegate);
}

// A friend event's person fetch for one user, answered after another user signed in, reaches
// nobody: the tab bar's completion (which stores the friend) never runs for the next user.
TEST_F(PeopleFacade, APersonAnsweredAfterAUserChangeReachesNobody) {
  // The reply is held back for 0.3 seconds, and the user changes before the loop runs, so it
  // arrives in the next user's session.
  service.reply("/04/1", fake::Reply::json({{"result", "1"}, {"msg", ""}, {"data", {{"userId", "20009"}}}}).delayed(0.3));
  int calls = 0;
  facade->asyncFetchPersonInfoWithUserID("20009", [&calls](const auto&, const auto&) { ++calls; });
  user = "20002";
  env.runUntilIdle();
  EXPECT_EQ(calls, 0);
  // The user is still 20002 here, so both checks look at the next user's tables.
  EXPECT_TRUE(ZQVChatAddFriendDB::loadAllPersons().empty());
  EXPECT_TRUE(ZQVChatContactDB::loadAllPersons().empty());
}
