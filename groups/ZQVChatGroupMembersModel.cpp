/*
 * Turns the service's member reply, or the rows stored from it, into member records and into the
 * sectioned lists shown on screen. Reading a reply fixes the group id first, because each record
 * takes its group and its manager flag from it, then builds the lists and sections, and last
 * queues the records to replace the group's stored rows. Lists from the reply and from the
 * database go through the same steps: members become JSON rows, rows are grouped by initial, and
 * the teachers' groups are joined into one section at the front. Name lookups read the member
 * table and fall back to the user id.
 */
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ChatRecordText.h"

#include <algorithm>
#include <map>
#include <utility>

#include "accounts/ZQVRelationInfoDB.h"
#include "foundation/ZQVBaseModel.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatManager.h"
#include "server/ServerHooks.h"
#include "sys/Text.h"

namespace group_members_model_detail {


// True also when the key is there with a null value. The direct dictionary[...] reads below are
// made only after this test, since the dictionary is const and a missing key cannot be added by
// indexing it.
bool has(const sys::Json& dictionary, const char* key) {
  return dictionary.is_object() && dictionary.contains(key);
}

// The managers of a group as the group list table knows them; nothing when the group is unknown.
std::optional<std::vector<std::string>> managersOf(const std::string& groupId) {
  if (groupId.empty()) return std::nullopt;
  auto group = ZQVChatManager::sharedInstance()->getGroupWithGroupID(groupId);
  if (!group) return std::nullopt;
  return group->managers;
}

// An unknown group and a group without managers give the same answer, false, and so does an empty
// user id.
bool listed(const std::optional<std::vector<std::string>>& managers, const std::string& userId) {
  if (!managers || userId.empty()) return false;
  return std::find(managers->begin(), managers->end(), userId) != managers->end();
}

// Builds one record from one JSON object. `managers` is passed in so that a caller with a long
// list looks the group up once, not once per member.
std::shared_ptr<ZQVChatGroupMember> makeMember(const sys::Json& dictionary, const std::string& groupId,
                                               const std::optional<std::vector<std::string>>& managers) {
  auto member = std::make_shared<ZQVChatGroupMember>();
  member->groupId = groupId;
  member->avatar = chatRecordText(dictionary, "avatar");
  member->mobile = chatRecordText(dictionary, "mobile");
  member->realName = chatRecordText(dictionary, "realName");
  member->userId = chatRecordText(dictionary, "userId");
  member->userType = chatRecordText(dictionary, "userType");
  member->sex = chatRecordText(dictionary, "sex");
  member->sexID = ZQVChatGroupMembersModel::memberSexCodeWithMemberSex(member->sex);
  member->groupNickName = chatRecordText(dictionary, "groupNickName");
  member->isImUser = sys::intValue(chatRecordText(dictionary, "isImUser")) != 0;
  // Comes from the group list and not from the reply, so it is only as fresh as the stored group
  // when the record is made.
  member->isManager = listed(managers, member->userId);
  member->relation = has(dictionary, "relation") ? chatRecordText(dictionary, "relation") : "";
  // The children are kept twice: parsed for use in memory, and in the `_DB` field, which is what
  // the member table archives. Subjects below follow the same pattern, so a change to one form has
  // to be made to the other as well.
  if (has(dictionary, "genearChilds")) {
    member->genearChilds = ZQVChatGroupMembersModel::genearChildsWithObj(dictionary["genearChilds"]);
    member->genearChilds_DB = ZQVBaseModel::convertToArray(dictionary, "genearChilds");
  }
  if (has(dictionary, "subjects")) {
    member->subjects = ZQVChatGroupMembersModel::subjectsWithObj(dictionary["subjects"]);
    member->subjects_DB = dictionary["subjects"];
  }
  // Done last because the fallback is the user id read above. A member with userId "42" and no
  // names gets "42" for both.
  if (!ZQVObjectUtil::isValidString(member->groupNickName)) member->groupNickName = member->userId;
  if (!ZQVObjectUtil::isValidString(member->realName)) member->realName = member->userId;
  return member;
}

// The first whole character of a UTF-8 text (one to four bytes).
std::string firstCharacter(const std::string& text) {
  if (text.empty()) return "";
  // The cast matters: where plain char is signed, bytes above 0x7F are negative and none of the
  // comparisons below would hold. For "老师" the lead byte is 0xE8, which gives a length of 3 and
  // returns "老".
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  // A text cut off inside a character yields the bytes that are left. The result has at least one
  // byte for any text that is not empty, which convertToInt needs in order to move forward.
  return text.substr(0, std::min(length, text.size()));
}

// An empty result makes nameSortWithMembers drop the row, which happens when neither "name" nor
// "userId" gives any text.
std::string sortText(const sys::Json& row) {
  if (!row.is_object()) return "";
  auto name = row.find("name");
  if (name != row.end() && name->is_string() && !name->get<std::string>().empty()) return name->get<std::string>();
  auto userId = row.find("userId");
  if (userId != row.end() && userId->is_string()) return userId->get<std::string>();
  return "";
}

// Expects a single character, for which convertToInt returns its class from 1 to 4; an empty text
// gives 0 and no section. "b" is class 2 and becomes "B", since upChar takes 32 from 98 and gets
// 66.
std::string sectionOf(const std::string& character) {
  switch (ZQVChatGroupMembersModel::convertToInt(character)) {
    case 1: return "#";
    case 2: return std::string(1, ZQVChatGroupMembersModel::upChar(character[0]));
    case 3: return character;
    case 4: {
      // Only an initial from A to Z opens a letter section. Symbols and characters with no such
      // initial go to "#" with the digits.
      const std::string initial = sys::pinyinInitial(character);
      if (initial.size() == 1 && initial[0] >= 'A' && initial[0] <= 'Z') return initial;
      return "#";
    }
    default: return "";
  }
}

}  // namespace group_members_model_detail

using namespace group_members_model_detail;

std::shared_ptr<ZQVChatGroupMember> ZQVChatGroupMember::membersWithDic(const sys::Json& dictionary,
                                                                       const std::string& groupId) {
  return makeMember(dictionary, groupId, managersOf(groupId));
}

std::shared_ptr<ZQVChatGroupMembersModel> ZQVChatGroupMembersModel::initNSDictionary(const sys::Json& dictionary) {
  auto model = std::make_shared<ZQVChatGroupMembersModel>();
  // Must come before the lists: membersWithArray reads groupId from the model for each record and
  // for the manager lookup.
  if (has(dictionary, "groupId")) model->groupId = chatRecordText(dictionary, "groupId");
  if (has(dictionary, "genearchs")) model->genearchs = model->membersWithArray(dictionary["genearchs"]);
  if (has(dictionary, "teachers")) model->teachers = model->membersWithArray(dictionary["teachers"]);
  if (has(dictionary, "users")) {
    // The presence of "users" decides the kind of group, even when its list is empty. From then on
    // "genearchs" is still parsed but stays out of allMembers and the sections.
    model->isNormalGroup = true;
    model->users = model->membersWithArray(dictionary["users"]);
  }
  model->allMembers = model->teachers;
  const auto& rest = model->isNormalGroup ? model->users : model->genearchs;
  model->allMembers.insert(model->allMembers.end(), rest.begin(), rest.end());
  model->allMembersDatasourceWithList = model->membersDatasourceWithMembers();
  // The old rows and the new ones change in one step on the member queue, so no reader sees a
  // half-written list.
  if (ZQVObjectUtil::isValidString(model->groupId)) {
    // The call copies the vector but not the records: the queue reads the same members the model
    // holds, so they must not be changed while the write may be pending. The list is also what the
    // table will hold afterwards, so anyone not in allMembers loses their row.
    ZQVChatGroupMemberDB::replaceGroupMembersLater(model->allMembers, model->groupId);
  }
  return model;
}

ZQVChatGroupMembers ZQVChatGroupMembersModel::membersWithArray(const sys::Json& array) const {
  ZQVChatGroupMembers members;
  if (!array.is_array()) return members;
  // Looked up once, as the answer is the same for the whole list.
  const auto managers = managersOf(groupId);
  members.reserve(array.size());
  for (const auto& element : array) {
    if (!element.is_object()) continue;
    members.push_back(makeMember(element, groupId, managers));
  }
  return members;
}

// Teachers are first sorted by letter and then joined, so their single section is in letter order
// too. Teachers "Bo" and "Al" with a parent "Cy" give [{"老师": [Al, Bo]}, {"C": [Cy]}].
sys::Json ZQVChatGroupMembersModel::membersDatasourceWithMembers() const {
  sys::Json sections = getAllTeacherWithArray(memberListWithMembers(teachers, true));
  const sys::Json others = memberListWithMembers(isNormalGroup ? users : genearchs, false);
  for (const auto& section : others) sections.push_back(section);
  return sections;
}

bool ZQVChatGroupMembersModel::memberIsManagerWithMemberUserID(const std::string& userId, const std::string& groupId) {
  if (userId.empty() || groupId.empty()) return false;
  return listed(managersOf(groupId), userId);
}

// Used for replies and for archives read back by readMember, so both shapes must stay readable
// here. Anything but an array gives no children, and elements that are not objects are skipped.
std::vector<ZQVChatGroupMembersWithGenearChilds> ZQVChatGroupMembersModel::genearChildsWithObj(const sys::Json& obj) {
  std::vector<ZQVChatGroupMembersWithGenearChilds> children;
  if (!obj.is_array()) return children;
  for (const auto& element : obj) {
    if (!element.is_object()) continue;
    ZQVChatGroupMembersWithGenearChilds child;
    child.realName = chatRecordText(element, "realName");
    child.userId = chatRecordText(element, "userId");
    if (element.contains("classes")) child.classes = classesWithObj(element["classes"]);
    children.push_back(std::move(child));
  }
  return children;
}

std::vector<ZQVChatGroupMembersWithGenearChildClasses> ZQVChatGroupMembersModel::classesWithObj(const sys::Json& obj) {
  std::vector<ZQVChatGroupMembersWithGenearChildClasses> classes;
  if (!obj.is_array()) return classes;
  for (const auto& element : obj) {
    if (!element.is_object()) continue;
    // Filled by position: the four values must follow the field order of the struct. All are
    // texts, so a swapped pair would still compile.
    classes.push_back({chatRecordText(element, "classId"), chatRecordText(element, "className"), chatRecordText(element, "schoolId"),
                       chatRecordText(element, "schoolName")});
  }
  return classes;
}

std::vector<ZQVTeacherSubjectModel> ZQVChatGroupMembersModel::subjectsWithObj(const sys::Json& obj) {
  std::vector<ZQVTeacherSubjectModel> subjects;
  if (!obj.is_object()) return subjects;  // a list or a text names no subjects
  // Each key of the object is paired with its value as the name, as in {"3": "Math"}. A value that
  // does not convert to a string gets an empty name, and the entry is kept.
  for (const auto& [key, value] : obj.items()) {
    const sys::Json name = ZQVBaseModel::convertToString(&value);
    subjects.push_back({key, KnownText(name.is_string() ? name.get<std::string>() : "")});
  }
  return subjects;
}

sys::Json ZQVChatGroupMembersModel::nameSortWithMembers(sys::Json rows) {
  // The map keeps its keys in byte order, so the letters come out from A to Z without a sort. "#"
  // is collected apart because its code, 35, is below that of "A", 65, and it would come first.
  // Names "bob", "Amy", "7up", "Ben" give A: Amy; B: bob, Ben; #: 7up.
  std::map<std::string, sys::Json> letters;
  sys::Json others = sys::Json::array();
  if (rows.is_array()) {
    for (auto& row : rows) {
      const std::string text = sortText(row);
      if (text.empty()) continue;
      const std::string section = sectionOf(firstCharacter(text));
      if (section.empty()) continue;
      if (section == "#") {
        others.push_back(std::move(row));
      } else {
        // Adds an empty array only for a letter not seen before; otherwise the existing rows are
        // found and kept.
        auto [it, fresh] = letters.try_emplace(section, sys::Json::array());
        it->second.push_back(std::move(row));
      }
    }
  }
  sys::Json sections = sys::Json::array();
  for (auto& [letter, sectionRows] : letters) sections.push_back(sys::Json{{letter, std::move(sectionRows)}});
  if (!others.empty()) sections.push_back(sys::Json{{"#", std::move(others)}});
  return sections;
}

// "name" holds the group nickname, not the real name, so lists are sorted and shown by nickname.
// The subjects come from the parsed list, not from subjects_DB.
sys::Json ZQVChatGroupMembersModel::rowWithMember(const ZQVChatGroupMember& member) {
  sys::Json subjects = sys::Json::array();
  for (const auto& subject : member.subjects) {
    subjects.push_back({{"subjectId", subject.subjectId}, {"subjectName", subject.subjectName}});
  }
  return sys::Json{{"headPic", member.avatar}, {"userId", member.userId},   {"name", member.groupNickName},
                   {"sexID", member.sexID},    {"subjects", subjects},      {"mobile", member.mobile}};
}

// The flag is not used: teachers and others are sectioned alike, and getAllTeacherWithArray makes
// the difference afterwards.
sys::Json ZQVChatGroupMembersModel::memberListWithMembers(const ZQVChatGroupMembers& members, bool) {
  sys::Json rows = sys::Json::array();
  for (const auto& member : members) {
    if (member) rows.push_back(rowWithMember(*member));
  }
  if (rows.empty()) return sys::Json::array();
  return nameSortWithMembers(std::move(rows));
}

// Walks the sections in order and drops their titles, so the rows keep the order the sort gave
// them.
sys::Json ZQVChatGroupMembersModel::getAllTeacherWithArray(const sys::Json& sections) {
  sys::Json rows = sys::Json::array();
  if (sections.is_array()) {
    for (const auto& section : sections) {
      if (!section.is_object()) continue;
      for (const auto& [title, sectionRows] : section.items()) {
        if (!sectionRows.is_array()) continue;
        for (const auto& row : sectionRows) rows.push_back(row);
      }
    }
  }
  if (rows.empty()) return sys::Json::array();
  return sys::Json::array({sys::Json{{"老师", std::move(rows)}}});
}

sys::Json ZQVChatGroupMembersModel::membersDatasourceFromDBWithGroupID(const std::string& groupId) {
  sys::Json sections = getAllTeacherWithArray(
      memberListWithMembers(ZQVChatGroupMemberDB::loadGroupMemberWithGroupID(groupId, "T"), true));
  // Parents and students are joined before sorting, so both share one set of letter sections.
  // Sorting them apart would produce two sections for the same letter.
  ZQVChatGroupMembers others = ZQVChatGroupMemberDB::loadGroupMemberWithGroupID(groupId, "G");
  const ZQVChatGroupMembers students = ZQVChatGroupMemberDB::loadGroupMemberWithGroupID(groupId, "S");
  others.insert(others.end(), students.begin(), students.end());
  for (const auto& section : memberListWithMembers(others, false)) sections.push_back(section);
  return sections;
}

// Reads the table on each call and returns a new record, so changing it alters nothing stored.
// Null when the group is not in the group list, even if member rows for it exist.
std::shared_ptr<ZQVChatGroupMember> ZQVChatGroupMembersModel::memberWithUserID(const std::string& userId,
                                                                             const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  if (!ZQVChatManager::sharedInstance()->getGroupWithGroupID(groupId)) return nullptr;
  // The group list table keeps no members: the group's member table answers instead.
  if (userId.empty()) return nullptr;
  return ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(userId, groupId);
}

std::string ZQVChatGroupMembersModel::realNameWithuserID(const std::string& userId, const std::string& groupId) {
  if (userId.empty()) return userId;
  // Without a group there is no table to ask, so the signed-in user's real name answers, or userId
  // when the hook is not set or gives no name.
  if (groupId.empty()) {
    const std::string mine = groupsHooks().signedInRealName ? groupsHooks().signedInRealName() : "";
    return mine.empty() ? userId : mine;
  }
  auto member = memberWithUserID(userId, groupId);
  if (member && !member->realName.empty()) return member->realName;
  return userId;
}

// Tries the nickname, then the real name, then the id. An empty group id is left to
// realNameWithuserID, and an empty user id comes back empty.
std::string ZQVChatGroupMembersModel::nikeNameWithUserID(const std::string& userId, const std::string& groupId) {
  if (userId.empty() || groupId.empty()) return realNameWithuserID(userId, groupId);
  auto member = memberWithUserID(userId, groupId);
  if (!member) return userId;
  if (!member->groupNickName.empty()) return member->groupNickName;
  if (!member->realName.empty()) return member->realName;
  return userId;
}

std::string ZQVChatGroupMembersModel::relationWithRelationID(long long relationId) {
  return ZQVRelationInfoDB::getShowItem(std::to_string(relationId)).relationName;
}

// Accepts the word and the code. Any other value, an empty one included, gets the code "2" from
// memberSexCodeWithMemberSex.
bool ZQVChatGroupMembersModel::memberSexIsMan(const std::string& sex) { return sex == "男" || sex == "1"; }

std::string ZQVChatGroupMembersModel::memberSexCodeWithMemberSex(const std::string& sex) {
  return memberSexIsMan(sex) ? "1" : "2";
}

// The sum names a class only for a single character: "a1" gives 2 + 1 = 3, the same as "A".
// sectionOf therefore passes one character at a time.
int ZQVChatGroupMembersModel::convertToInt(const std::string& text) {
  int sum = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::string character = firstCharacter(text.substr(at));
    const char c = character[0];
    if (character.size() == 1 && c >= '0' && c <= '9') {
      sum += 1;
    } else if (character.size() == 1 && c >= 'a' && c <= 'z') {
      sum += 2;
    } else if (character.size() == 1 && c >= 'A' && c <= 'Z') {
      sum += 3;
    } else {
      sum += 4;
    }
    at += character.size();
  }
  return sum;
}
