/*
 * Checks how service replies become group records, member lists and the lettered sections shown on
 * screen, and how these are stored and read back. Replies are loose: ids come as text or numbers,
 * fields may be absent, null or empty, and lists may hold entries that are not maps. Parsing a
 * member reply fills the model at once, while its table rows are read only after the event loop
 * has run. Sections are an array of objects with a single key, the title, which the two helpers
 * rely on.
 */
#include "GroupsFixture.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatClassMemberDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVClassMemberModel.h"
#include "sys/Json.h"

using sys::Json;
using GroupModels = GroupsFixture;

namespace {

// The section titles of a section list, in order.
std::vector<std::string> titles(const Json& sections) {
  // The title is the key of a section's only entry, so reading the first entry is enough. The
  // array, not the keys, carries the order.
  std::vector<std::string> out;
  for (const auto& section : sections) out.push_back(section.begin().key());
  return out;
}

// The "name" of every row of one section.
std::vector<std::string> names(const Json& sections, const std::string& title) {
  // A title that is not there gives an empty list, and each row in a matching section must have a
  // textual "name".
  std::vector<std::string> out;
  for (const auto& section : sections) {
    if (section.begin().key() != title) continue;
    for (const auto& row : section.begin().value()) out.push_back(row["name"].get<std::string>());
  }
  return out;
}

}  // namespace

// The signed-in user is 20001, which decides two fields: isManager is true when that id is in
// managers, and a missing or empty groupNickName falls back to it.
TEST_F(GroupModels, AGroupRecordReadsTextsNumbersAndFlags) {
  struct Case {
    Json reply;
    std::string groupId, nickName, userCount;
    bool isMaster, isManager;
    std::vector<std::string> managers;
  };
  // Numbers become text, so the manager 20001 given as a number still matches. isMaster accepts
  // "1", 1 and "YES", while "0" and "" are false. It is independent of isManager: group 3005 has a
  // manager who is not master. Null lists are read as empty.
  const Case cases[] = {
      {{{"groupId", "3001"}, {"isMaster", "1"}, {"groupNickName", "芳芳"}, {"userCount", "12"}},
       "3001", "芳芳", "12", true, false, {}},
      {{{"groupId", 3002}, {"isMaster", 1}, {"managers", {20001, "20009"}}, {"userCount", 20}},
       "3002", "20001", "20", true, true, {"20001", "20009"}},
      {{{"groupId", "3003"}, {"isMaster", "0"}, {"managers", {"20009"}}, {"groupNickName", ""}},
       "3003", "20001", "", false, false, {"20009"}},
      {{{"groupId", "3004"}, {"isMaster", "YES"}, {"managers", nullptr}, {"avatars", nullptr}},
       "3004", "20001", "", true, false, {}},
      {{{"groupId", "3005"}, {"isMaster", ""}, {"managers", {"20001"}}}, "3005", "20001", "", false, true, {"20001"}},
  };
  for (const auto& c : cases) {
    auto g = ZQVChatGroupModel::initNSDictionary(c.reply);
    EXPECT_EQ(g->groupId, c.groupId);
    EXPECT_EQ(g->groupNickName, c.nickName) << c.groupId;
    EXPECT_EQ(g->userCount, c.userCount) << c.groupId;
    EXPECT_EQ(g->isMaster, c.isMaster) << c.groupId;
    EXPECT_EQ(g->isManager, c.isManager) << c.groupId;
    EXPECT_EQ(g->managers, c.managers) << c.groupId;
    EXPECT_TRUE(g->avatars.empty() || c.groupId != "3004");
    EXPECT_TRUE(g->members.empty());
  }
}

// The member count picks the number of slots, not the number of pictures: 0, 2 and 3 give three
// slots, 4 and 10 give four. Missing pictures are padded with the placeholder and surplus ones cut
// from the end, so four pictures with a count of 3 keep a, b, c.
TEST_F(GroupModels, TheCompositeHeadHasThreeOrFourPictures) {
  const std::string pad = ZQVChatGroupModel::kPlaceholderHeadImage;
  struct Case {
    std::vector<std::string> images;
    long long count;
    std::vector<std::string> heads;
  };
  const Case cases[] = {{{"a"}, 2, {"a", pad, pad}},
                        {{"a", "b", "c", "d", "e", "f"}, 10, {"a", "b", "c", "d"}},
                        {{}, 4, {pad, pad, pad, pad}},
                        {{"a", "b", "c", "d"}, 3, {"a", "b", "c"}},
                        {{}, 0, {pad, pad, pad}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZQVChatGroupModel::addDefaultHeadImagesWithCurrentHeadImages(c.images, c.count), c.heads) << c.count;
  }
}

TEST_F(GroupModels, RowsSortIntoLetterSectionsWithHashLast) {
  struct Case {
    std::string name;
    std::string section;  // empty: left out
  };
  // Chinese names go by the first letter of their pinyin, and Latin ones ignore case. Digits,
  // underscores and emoji have no letter and go to "#".
  const Case cases[] = {{"张三", "Z"},   {"zhang", "Z"}, {"Zhang", "Z"}, {"9号", "#"},     {"_x", "#"},
                        {"😀笑", "#"},   {"阿姨", "A"},  {"bob", "B"},   {"绿叶", "L"}};
  for (const auto& c : cases) {
    const Json sections = ZQVChatGroupMembersModel::nameSortWithMembers(Json::array({{{"name", c.name}, {"userId", "1"}}}));
    ASSERT_EQ(sections.size(), 1u) << c.name;
    EXPECT_EQ(sections[0].begin().key(), c.section) << c.name;
  }
  // The row with an empty name and the one with no name at all differ: the first lands under "#",
  // the second is left out.
  const Json rows = Json::array({{{"name", "Zhao"}, {"userId", "1"}},
                                 {{"name", "#1"}, {"userId", "2"}},
                                 {{"name", ""}, {"userId", "20009"}},
                                 {{"name", "Zhang"}, {"userId", "3"}},
                                 {{"name", "ann"}, {"userId", "4"}},
                                 {{"other", "x"}}});
  const Json sections = ZQVChatGroupMembersModel::nameSortWithMembers(rows);
  // "#" sorts before the letters as a character, so its last place has to be arranged on purpose.
  EXPECT_EQ(titles(sections), (std::vector<std::string>{"A", "Z", "#"}));
  EXPECT_EQ(names(sections, "Z"), (std::vector<std::string>{"Zhao", "Zhang"}));  // input order kept
  EXPECT_EQ(names(sections, "#"), (std::vector<std::string>{"#1", ""}));
  EXPECT_TRUE(ZQVChatGroupMembersModel::nameSortWithMembers(Json::array()).empty());
}

TEST_F(GroupModels, AMemberReplyBecomesTeachersThenParentsOrUsers) {
  // The member reply below has no managers list, so the group row naming 20009 is stored before
  // that reply is read; isManager is checked on this teacher further down.
  ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary(
      {{"groupId", "3001"}, {"imGroupId", "90001"}, {"managers", {"20009"}}})});
  const Json classReply = {
      {"groupId", "3001"},
      {"teachers", {{{"userId", "20009"}, {"realName", "王老师"}, {"groupNickName", "王老师"}, {"userType", "T"}, {"sex", "男"},
                     {"subjects", {{"1", "语文"}}}},
                    {{"userId", "20010"}, {"realName", "赵老师"}, {"userType", "T"}, {"subjects", Json::array({"x"})}}}},  // listed by id
      {"genearchs", {{{"userId", "20012"}, {"realName", "李妈妈"}, {"groupNickName", "李雷妈妈"}, {"userType", "G"},
                      {"isImUser", 1}, {"relation", 2}},
                     {{"userId", "20013"}, {"userType", "G"}},
                     {{"realName", "没有编号"}},
                     "not a member"}}};
  // The class group yields allMembers as teachers first, then parents: 2 + 3 = 5. A missing real
  // name or nickname is filled with the user id, and a missing sex becomes code "2".
  auto model = ZQVChatGroupMembersModel::initNSDictionary(classReply);
  EXPECT_FALSE(model->isNormalGroup);
  ASSERT_EQ(model->teachers.size(), 2u);
  ASSERT_EQ(model->genearchs.size(), 3u);  // a map without a user id is still a member; not a map: skipped
  ASSERT_EQ(model->allMembers.size(), 5u);
  EXPECT_EQ(model->genearchs[2]->realName, "没有编号");
  EXPECT_EQ(model->genearchs[2]->userId, "");
  EXPECT_EQ(model->allMembers[0]->userId, "20009");
  EXPECT_TRUE(model->teachers[0]->isManager);
  EXPECT_EQ(model->teachers[0]->sexID, "1");
  ASSERT_EQ(model->teachers[0]->subjects.size(), 1u);
  EXPECT_TRUE(model->teachers[1]->subjects.empty());  // a list names no subjects
  EXPECT_TRUE(model->genearchs[0]->isImUser);
  EXPECT_EQ(model->genearchs[0]->relation, "2");
  EXPECT_EQ(model->genearchs[1]->realName, "20013");
  EXPECT_EQ(model->genearchs[1]->groupNickName, "20013");
  EXPECT_EQ(model->genearchs[1]->sexID, "2");
  // The teachers' section comes first and is not split by letter. L comes from the nickname of
  // 20012, and "#" from 20013, whose name is only its number.
  EXPECT_EQ(titles(model->allMembersDatasourceWithList), (std::vector<std::string>{"老师", "L", "#"}));
  // Rows show the nickname in the group, the user id when there is none; a row with neither has no
  // initial and is left out of the sections, as the member table leaves out a member without an id.
  EXPECT_EQ(names(model->allMembersDatasourceWithList, "老师"), (std::vector<std::string>{"王老师", "20010"}));

  // Lets the storing of the members finish; the sections rebuilt from the table must then equal
  // those made straight from the reply, rows and order included.
  env.runUntilIdle();
  const Json stored = ZQVChatGroupMembersModel::membersDatasourceFromDBWithGroupID("3001");
  EXPECT_EQ(stored, model->allMembersDatasourceWithList);
  EXPECT_EQ(ZQVChatGroupMembersModel::nikeNameWithUserID("20012", "3001"), "李雷妈妈");
  EXPECT_EQ(ZQVChatGroupMembersModel::realNameWithuserID("20012", "3001"), "李妈妈");
  // With an empty group id and no signed-in name available, the lookup returns the id it was
  // given. An unknown member gets the same fallback, so the name functions return something to
  // show where memberWithUserID returns null.
  EXPECT_EQ(ZQVChatGroupMembersModel::nikeNameWithUserID("20012", ""), "20012");
  EXPECT_EQ(ZQVChatGroupMembersModel::realNameWithuserID("20099", "3001"), "20099");
  EXPECT_EQ(ZQVChatGroupMembersModel::memberWithUserID("20012", "3999"), nullptr);
  EXPECT_EQ(ZQVChatGroupMembersModel::realNameWithuserID("20012", ""), "20012");
  // The same two calls now give another answer, because the hook supplies a name. The hooks are
  // cleared again afterwards so that the name does not stay installed.
  GroupsHooks hooks;
  hooks.signedInRealName = [] { return std::string("王芳"); };
  setGroupsHooks(hooks);
  EXPECT_EQ(ZQVChatGroupMembersModel::realNameWithuserID("20012", ""), "王芳");  // no group: the signed-in name
  EXPECT_EQ(ZQVChatGroupMembersModel::nikeNameWithUserID("20012", ""), "王芳");
  setGroupsHooks({});

  // An empty genearchs list does not make this a class group. With members under users and no
  // teachers there is no teachers' section, only the letter W.
  auto normal = ZQVChatGroupMembersModel::initNSDictionary(
      {{"groupId", "3002"}, {"genearchs", Json::array()}, {"users", {{{"userId", "20001"}, {"realName", "王芳"}, {"groupNickName", "王芳"}}}}});
  EXPECT_TRUE(normal->isNormalGroup);
  EXPECT_EQ(titles(normal->allMembersDatasourceWithList), (std::vector<std::string>{"W"}));
}

TEST_F(GroupModels, AReplyWithoutAGroupIdStoresNothing) {
  // A member of 3001 is stored beforehand so that the test can see whether the reply without a
  // group id disturbs existing rows. The model still holds its one user.
  ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({ZQVChatGroupMember::membersWithDic({{"userId", "1"}}, "3001")}, "3001");
  auto model = ZQVChatGroupMembersModel::initNSDictionary({{"users", {{{"userId", "2"}}}}});
  env.runUntilIdle();
  EXPECT_EQ(model->users.size(), 1u);
  EXPECT_EQ(ZQVChatGroupMemberDB::loadAllGroupMembersWithGroupID("3001").size(), 1u);
}

// Only the character for male and "1" give code "1"; everything else, including empty text and the
// English word, gives "2".
TEST_F(GroupModels, SexCodesAndCharacterClasses) {
  for (const auto& [sex, code] : std::vector<std::pair<std::string, std::string>>{
           {"男", "1"}, {"1", "1"}, {"女", "2"}, {"", "2"}, {"0", "2"}, {"male", "2"}}) {
    EXPECT_EQ(ZQVChatGroupMembersModel::memberSexCodeWithMemberSex(sex), code) << sex;
  }
  // Each character has a weight, digit 1, lower case 2, upper case 3, anything else 4, and the
  // result is their sum: "9😀z" is 1 + 4 + 2 = 7. An emoji counts once, however many units encode
  // it. Different texts can share a sum, as "12" and "a" both give 2.
  for (const auto& [c, kind] : std::vector<std::pair<std::string, int>>{
           {"7", 1}, {"a", 2}, {"Q", 3}, {"张", 4}, {"_", 4}, {"😀", 4}, {"", 0},
           {"12", 2}, {"张三", 8}, {"aB", 5}, {"9😀z", 7}}) {
    EXPECT_EQ(ZQVChatGroupMembersModel::convertToInt(c), kind) << c;
  }
}

// A class reply lists pupils and parents together under students, told apart by userType.
// isChargeUser "1" makes a teacher isMaster, and a reply without content gives a null model.
TEST_F(GroupModels, AClassReplyReplacesTheClassMembers) {
  const Json reply = {
      {"classId", "7001"},
      {"teachers", {{{"userId", "20009"}, {"realName", "王老师"}, {"userType", "T"}, {"isChargeUser", "1"},
                     {"subjects", {{"1", "语文"}, {"2", "数学"}}}}}},
      {"students", {{{"userId", "30001"}, {"realName", "张小明"}, {"userType", "S"}},
                    {{"userId", "20012"}, {"realName", "", }, {"userType", "G"}, {"relation", "2"}}}}};
  auto model = ZQVClassMemberModel::classMemberInDictionary(reply);
  ASSERT_TRUE(model);
  EXPECT_EQ(ZQVClassMemberModel::classMemberInDictionary(Json::object()), nullptr);
  EXPECT_TRUE(model->teachers[0]->isMaster);
  EXPECT_EQ(model->teachers[0]->subjects.size(), 2u);
  // An empty real name is replaced by the user id just like a missing one, which is why this
  // parent appears under "#".
  EXPECT_EQ(model->students[1]->realName, "20012");
  EXPECT_EQ(model->students[1]->relation, "2");
  EXPECT_EQ(titles(model->allMembersDataSource), (std::vector<std::string>{"老师", "Z", "#"}));
  EXPECT_EQ(model->allMembersDataSource[0]["老师"][0]["isChargeUser"], "1");

  env.runUntilIdle();
  const Json stored = ZQVClassMemberModel::membersDatasourceFromDBWithClassID("7001");
  // Parents come before pupils when read back from the table.
  EXPECT_EQ(titles(stored), (std::vector<std::string>{"老师", "Z", "#"}));
  // A class with no stored members gives an empty list, not an error.
  EXPECT_TRUE(ZQVClassMemberModel::membersDatasourceFromDBWithClassID("7999").empty());
}

// Every member map of a reply is a member, in the reply's order. Rows are kept by user id, so a
// member without one is not a row of the table.
TEST_F(GroupModels, EveryMemberMapOfAClassIsAMemberInOrder) {
  // Five entries, of which the plain string is dropped and four stay in the model. The two without
  // a usable id, one empty and one absent, are missing only from the table.
  const Json reply = {{"classId", "7001"},
                      {"students", {{{"userId", "30001"}, {"realName", "张小明"}, {"userType", "S"}},
                                    {{"userId", ""}, {"realName", "无号"}, {"userType", "S"}},
                                    "not a member",
                                    {{"realName", "也无号"}, {"userType", "S"}},
                                    {{"userId", "30002"}, {"realName", "李小红"}, {"userType", "S"}}}}};
  auto model = ZQVClassMemberModel::classMemberInDictionary(reply);
  ASSERT_TRUE(model);
  // Hides the helper function of the same name for the rest of this test.
  std::vector<std::string> names;
  for (const auto& m : model->students) names.push_back(m->realName);
  EXPECT_EQ(names, (std::vector<std::string>{"张小明", "无号", "也无号", "李小红"}));
  // The rows are written after the reply has been parsed, so the table is read once the loop is
  // idle.
  env.runUntilIdle();
  std::vector<std::string> stored;
  for (const auto& m : ZQVChatClassMemberDB::loadAllClassMembersWithClassID("7001")) stored.push_back(m->userID);
  EXPECT_EQ(stored, (std::vector<std::string>{"30001", "30002"}));
}
