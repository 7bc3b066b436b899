/*
 * Feeds small JSON replies to the two kinds of user record and checks the fields, lists and
 * derived names that come out. Building a record through initDictionary also writes a row for its
 * userId, and the table tests read those rows back through ZQVUserInfoDB. The signed-in tests
 * store a user with userInforMationDic first, because the static class look-ups and naming helpers
 * they call work from that stored user.
 */
#include <optional>
#include <string>

#include "AccountsFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"

namespace {

using sys::Json;
using Text = std::optional<std::string>;

class UserRecord : public AccountsFixture {};

// One field read from one reply object.
struct FieldCase {
  const char* what;
  Json dictionary;
  // A pointer to member, so one table can cover many fields of the same type and a single loop
  // reads whichever the row names.
  Text ZQVUserInfoModel::*field;
  // std::nullopt expects a field that was left unset, which is not the same as empty text: a
  // missing mobile gives "", a missing birthday gives no value.
  Text expected;
};

// A row carries at most one key, so no other key can influence its result. Null and missing part
// ways: avatar null reads "<null>", avatar missing reads "0".
TEST_F(UserRecord, ServerValuesBecomeTextAndMissingOnesTheirDefaults) {
  const FieldCase cases[] = {
      {"a number as decimal text", {{"userId", 1001}}, &ZQVUserInfoModel::userId, "1001"},
      {"null as <null>", {{"avatar", nullptr}}, &ZQVUserInfoModel::avatar, "<null>"},
      {"a text unchanged", {{"realName", "王芳"}}, &ZQVUserInfoModel::realName, "王芳"},
      {"type goes to childtype", {{"type", "3"}}, &ZQVUserInfoModel::childtype, "3"},
      {"schoolId goes to schoolID", {{"schoolId", 501}}, &ZQVUserInfoModel::schoolID, "501"},
      {"missing avatar", Json::object(), &ZQVUserInfoModel::avatar, "0"},
      {"missing charge flag", Json::object(), &ZQVUserInfoModel::isChargeUser, "0"},
      {"missing certification", Json::object(), &ZQVUserInfoModel::isAuth, "0"},
      {"missing mobile", Json::object(), &ZQVUserInfoModel::mobile, ""},
      {"missing birthday stays unset", Json::object(), &ZQVUserInfoModel::birthday, std::nullopt},
      {"missing relation stays unset", Json::object(), &ZQVUserInfoModel::relationid, std::nullopt},
      {"relation 1 names the father", {{"relation", "1"}}, &ZQVUserInfoModel::relationName, "爸爸"},
      {"relation 9 reads as parent", {{"relation", 9}}, &ZQVUserInfoModel::relationName, "家长"},
  };
  for (const auto& c : cases) {
    auto user = ZQVUserInfoModel::initDictionary(c.dictionary);
    EXPECT_EQ((*user).*(c.field), c.expected) << c.what;
  }
}

TEST_F(UserRecord, StatusFlagsDefaultToOneAndReadOnlyKnownTexts) {
  struct Case {
    Json dictionary;
    int status;
    int approved;
  };
  // For status, "1" gives 1 while "0" and "2" both give 0. statusApproved also knows "2" and keeps
  // it, but "3" falls to 0. A missing key gives 1 for both, so absence differs from an unknown
  // text.
  const Case cases[] = {
      {Json::object(), 1, 1},
      {{{"status", "1"}, {"statusApproved", "2"}}, 1, 2},
      {{{"status", "0"}, {"statusApproved", "0"}}, 0, 0},
      {{{"status", "2"}, {"statusApproved", "3"}}, 0, 0},
      {{{"status", 1}, {"statusApproved", 1}}, 1, 1},
  };
  for (const auto& c : cases) {
    auto user = ZQVUserInfoModel::initDictionary(c.dictionary);
    EXPECT_EQ(user->status, c.status) << c.dictionary.dump();
    EXPECT_EQ(user->statusApproved, c.approved) << c.dictionary.dump();
  }
}

// An empty reply shows which fields this record fills by itself. avatar and userId stay unset
// here, though the general record turns a missing avatar into "0"; str() reads an unset field as
// empty text.
TEST_F(UserRecord, TheSignInRecordFillsOnlyItsOwnFields) {
  auto user = ZQVLoginUserInfoModel::initDictionary(Json::object());
  EXPECT_EQ(user->userName, "0");
  EXPECT_EQ(user->passwd, "");
  EXPECT_EQ(user->account, "");
  EXPECT_EQ(user->dataOrigin, "");
  EXPECT_EQ(user->avatar, std::nullopt);
  EXPECT_EQ(user->userId, std::nullopt);
  EXPECT_EQ(str(user->userId), "");

  // The key "password" lands in passwd, and the number 77 becomes text. ages may mix texts and
  // numbers: "6-8" and 9 join with a comma to "6-8,9".
  auto full = ZQVLoginUserInfoModel::initDictionary(
      {{"userId", "9"}, {"password", "abc"}, {"userName", 77}, {"ages", {"6-8", 9}}, {"dataOrigin", "11"}});
  EXPECT_EQ(full->passwd, "abc");
  EXPECT_EQ(full->userName, "77");
  EXPECT_EQ(full->dataOrigin, "11");
  EXPECT_EQ(full->joinedAges(), "6-8,9");
}

TEST_F(UserRecord, ListsAreBuiltAndOddElementsSkipped) {
  auto user = ZQVUserInfoModel::initDictionary(
      {{"classes", {{{"classId", "1"}, {"className", "1班"}}, "not an object"}},
       {"genearChilds", {{{"userId", "c1"}, {"realName", "小明"}}}},
       {"subjects", {{"1", "语文"}, {"2", "数学"}}}});
  ASSERT_EQ(user->classes.size(), 1u);
  EXPECT_EQ(user->classes[0]->className, "1班");
  ASSERT_EQ(user->genearChilds.size(), 1u);
  EXPECT_EQ(user->genearChilds[0]->userName, "0");  // a child is a full sign-in record
  ASSERT_EQ(user->subjects.size(), 2u);
  // The subjects are passed in, and with an empty class id their names are joined by a slash; the
  // description then adds 老师 once, after the last name.
  EXPECT_EQ(ZQVUserInfoModel::classSubjectNamesWithClassID("", user->subjects), "语文/数学");
  EXPECT_EQ(ZQVUserInfoModel::descriptionWithUserInfoFromSubjects(user->subjects), "语文/数学老师");
  EXPECT_TRUE(ZQVUserInfoModel::initDictionary({{"classes", Json::array()}})->classes.empty());
}

// The order is by the number in the name, not by text, which would put "10班" before "2班". A name
// without digits, "三班", comes ahead of both.
TEST_F(UserRecord, ClassesSortByTheirNumber) {
  auto user = ZQVUserInfoModel::initDictionary(
      {{"classes", {{{"classId", "a"}, {"className", "10班"}}, {{"classId", "b"}, {"className", "2班"}},
                    {{"classId", "c"}, {"className", "三班"}}}}});
  auto sorted = user->teacherClassList();
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0]->className, "三班");
  EXPECT_EQ(sorted[1]->className, "2班");
  EXPECT_EQ(sorted[2]->className, "10班");
}

// The signed-in parent of two children, in class 7001 together.
class SignedInParent : public UserRecord {
 protected:
  // Stores a parent whose own relation is "2"; the children passed in carry relations of their
  // own.
  void SignIn(const Json& children) {
    ZQVUserInformation::userInforMationDic(
        {{"userId", "p1"}, {"userType", "G"}, {"relation", "2"}, {"genearChilds", children}});
  }
  // Class ids must be texts, since they are read as std::string; the class name is the id plus 班,
  // so "7001" becomes "7001班".
  static Json child(const std::string& id, const std::string& name, const std::string& relation,
                    const std::string& status, const Json& classIds) {
    Json classes = Json::array();
    for (const auto& c : classIds) classes.push_back({{"classId", c}, {"className", c.get<std::string>() + "班"}});
    return {{"userId", id}, {"realName", name}, {"relation", relation}, {"status", status}, {"classes", classes}};
  }
};

// Class 7001 belongs to two children but is listed once, and 8 sorts before 7001. Class 9 hangs on
// a child with status "0", so neither the list nor the look-up by id finds it.
TEST_F(SignedInParent, ChildrenClassesAreListedOnceAndOnlyForActiveChildren) {
  SignIn({child("c1", "小明", "1", "1", {"7001"}), child("c2", "小红", "2", "1", {"7001", "8"}),
          child("c3", "小刚", "2", "0", {"9"})});
  auto me = ZQVUserInformation::loginUser();
  auto list = me->genearChildClassList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->classId, "8");
  EXPECT_EQ(list[1]->classId, "7001");
  EXPECT_EQ(list[1], me->genearChilds[0]->classes[0]);  // taken from the first child
  EXPECT_EQ(ZQVUserInfoModel::classInfoWithClassID("9"), nullptr);
  EXPECT_EQ(ZQVUserInfoModel::classInfoWithClassID("8")->classId, "8");
}

// Two children in class 7001 give both names joined by 、 and the neutral 家长. Class 8 has one child
// with relation "2", so the name ends in 妈妈. An unknown or empty id gives empty text.
TEST_F(SignedInParent, IsNamedInAClassAfterItsChildren) {
  SignIn({child("c1", "小明", "1", "1", {"7001"}), child("c2", "小红", "2", "1", {"7001", "8"})});
  EXPECT_EQ(ZQVUserInfoModel::descriptionWithChiledRelationNameWithClassID("7001"), "小明、小红家长");
  EXPECT_EQ(ZQVUserInfoModel::descriptionWithChiledRelationNameWithClassID("8"), "小红妈妈");
  EXPECT_EQ(ZQVUserInfoModel::descriptionWithChiledRelationNameWithClassID("404"), "");
  EXPECT_EQ(ZQVUserInfoModel::descriptionWithChiledRelationNameWithClassID(""), "");

  // Storing a teacher replaces the parent, so the class that was named a moment ago now gives
  // empty text.
  ZQVUserInformation::userInforMationDic({{"userId", "t1"}, {"userType", "T"}, {"realName", "张"}});
  EXPECT_EQ(ZQVUserInfoModel::descriptionWithChiledRelationNameWithClassID("7001"), "");
  auto teacher = ZQVUserInformation::loginUser();
  EXPECT_EQ(ZQVUserInfoModel::getToConversationNameWithBaseUser(teacher.get(), nullptr), "张老师");
}

// --- The user-info table ---

class UserInfoTable : public UserRecord {};

// Both kinds of record write to the same table, and userId decides the row: u1 is built twice, yet
// two rows remain in total and the later name wins.
TEST_F(UserInfoTable, EveryBuiltRecordIsWrittenOncePerUser) {
  ZQVUserInfoModel::initDictionary({{"userId", "u1"}, {"realName", "旧名"}, {"userType", "G"}});
  ZQVLoginUserInfoModel::initDictionary({{"userId", "u1"}, {"realName", "新名"}, {"userType", "G"}});
  ZQVUserInfoModel::initDictionary({{"userId", "u2"}, {"realName", "别人"}});
  auto rows = ZQVUserInfoDB::getArray();
  ASSERT_EQ(rows.size(), 2u);
  auto u1 = ZQVUserInfoDB::getItem("u1");
  ASSERT_TRUE(u1);
  EXPECT_EQ(u1->realName, "新名");
  EXPECT_EQ(ZQVUserInfoDB::getItem("u2")->avatar, "0");  // the general record's fill-up ran first
  EXPECT_FALSE(ZQVUserInfoDB::create());                 // already there
  EXPECT_TRUE(ZQVUserInfoDB::deleteItem("u1"));
  EXPECT_EQ(ZQVUserInfoDB::getItem("u1"), nullptr);
}

// A key missing from the reply must come back as unset, not as empty text, so the row has to keep
// the two apart.
TEST_F(UserInfoTable, UnsetFieldsOfASignInRecordAreStoredAsNull) {
  ZQVLoginUserInfoModel::initDictionary({{"userId", "u3"}});
  auto row = ZQVUserInfoDB::getItem("u3");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->realName, std::nullopt);
  // Quotes in values are data, never SQL.
  ZQVUserInfoModel::initDictionary({{"userId", "x' OR '1'='1"}, {"realName", "'); DROP TABLE USERINFO_TABLE;--"}});
  // Two rows are u3 and the user whose id holds quotes; the count also shows that the table is
  // still there after the write.
  EXPECT_EQ(ZQVUserInfoDB::getArray().size(), 2u);
}

}  // namespace
