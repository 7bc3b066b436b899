/*
 * Turns person entries from replies and contact lists into records, stores them in the contact
 * table and shapes persons into rows for lists. personListWithCTLinkmanModes rewrites its entries
 * as reply-like dictionaries and passes them to personListWithArray, so both sources share one way
 * of parsing and storing. The texts about friend requests are chosen by addStatus alone.
 */
#include "groups/ZQVChatPersonModel.h"

#include <mutex>
#include <utility>

#include "contacts/CTLinkmanMode.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace chat_person_detail {

std::string personText(const sys::Json& dictionary, const char* key) {
  // A value that does not come out as text gives an empty string, so the fields of a person need
  // no null checks.
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}

// Turning replies into records and storing them is one step at a time, whichever thread calls;
// the contact table's own lock is always taken inside this one.
std::recursive_mutex& personLock() {
  // Recursive because personListWithCTLinkmanModes holds it while calling personListWithArray,
  // which takes it again; a plain mutex would block there.
  static std::recursive_mutex lock;
  return lock;
}

int requestState(const std::string& addStatus) {
  const int state = sys::intValue(addStatus);
  // States outside 1 to 6 become 0, which lands in the default branch of the texts: "9" gives an
  // empty message.
  return state >= 1 && state <= 6 ? state : 0;
}

std::string withName(const char* format, const std::string& name) {
  std::string out(format);
  // Only the first "%@" is replaced, and the name goes in as plain text, so percent signs inside a
  // name do no harm.
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, name);
  return out;
}

}  // namespace chat_person_detail

using chat_person_detail::personText;

std::string ZQVChatPersonModel::allMsg() const {
  switch (chat_person_detail::requestState(addStatus)) {
    case 1: return chat_person_detail::withName("我已申请加%@为好友", realName);
    case 2: return chat_person_detail::withName("我已同意%@加我为好友", realName);
    case 3: return chat_person_detail::withName("我已拒绝%@加我为好友", realName);
    case 4: return chat_person_detail::withName("%@想加你为好友", realName);
    case 5: return chat_person_detail::withName("%@已同意我的好友申请", realName);
    case 6: return chat_person_detail::withName("%@已拒绝我的好友申请", realName);
    default: return "";
  }
}

std::string ZQVChatPersonModel::personInfoWithPerson(const ZQVChatPersonModel& person) {
  switch (chat_person_detail::requestState(person.addStatus)) {
    // States 1 to 3 are the user's own acts and need the other person's name in the sentence. For
    // 4 to 6 the text is that of allMsg without the leading name.
    case 1:
    case 2:
    case 3: return person.allMsg();
    case 4: return "想加你为好友";
    case 5: return "已同意我的好友申请";
    case 6: return "已拒绝我的好友申请";
    default: return "";
  }
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatPersonModel::personWithDic(const sys::Json& dictionary) {
  // An empty object is turned away here because initWithPersonDic would make a person of it, with
  // the placeholder name and status 1.
  if (!dictionary.is_object() || dictionary.empty()) return nullptr;
  return initWithPersonDic(dictionary);
}

std::shared_ptr<ZQVChatPersonModel> ZQVChatPersonModel::initWithPersonDic(const sys::Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = personText(dictionary, "userId");
  person->userType = personText(dictionary, "userType");
  person->sex = personText(dictionary, "sex");
  person->realName = personText(dictionary, "realName");
  if (person->realName.empty()) person->realName = "暂无姓名";
  person->mobile = personText(dictionary, "mobile");
  person->avatar = personText(dictionary, "avatar");
  person->isImUser = personText(dictionary, "isImUser");
  // A missing status counts as 1; a status that is present must read "1", so "0" or an empty text
  // gives 0.
  person->status = !dictionary.contains("status") || personText(dictionary, "status") == "1" ? 1 : 0;
  return person;
}

std::vector<std::shared_ptr<ZQVChatPersonModel>> ZQVChatPersonModel::personListWithArray(const sys::Json& array,
                                                                                        int saveTo) {
  std::lock_guard lock(chat_person_detail::personLock());
  std::vector<std::shared_ptr<ZQVChatPersonModel>> persons;
  if (!array.is_array()) return persons;
  for (const auto& element : array) {
    auto person = personWithDic(element);
    if (!person) continue;
    // The origin mark is set before the write below, so the stored rows carry it too; a `saveTo`
    // of 0 becomes "0".
    person->isFromFriendList = std::to_string(saveTo);
    persons.push_back(std::move(person));
  }
  // Elements that are no usable objects were skipped above; if none is left, the table is not
  // touched.
  if (!persons.empty()) ZQVChatContactDB::insertOrUpdatePersons(persons);
  return persons;
}

void ZQVChatPersonModel::personListWithCTLinkmanModes(const std::vector<std::shared_ptr<CTLinkmanMode>>& entries) {
  std::lock_guard lock(chat_person_detail::personLock());
  sys::Json dictionaries = sys::Json::array();
  for (const auto& entry : entries) {
    if (!entry) continue;
    // The entry is shared with the caller, so the placeholder name shows in the caller's list as
    // well.
    if (entry->name.empty()) entry->name = "暂无姓名";
    dictionaries.push_back(sys::Json{{"realName", entry->name}, {"mobile", entry->phone}});
  }
  if (!dictionaries.empty()) personListWithArray(dictionaries, 0);
}

sys::Json ZQVChatPersonModel::rowWithPerson(const ZQVChatPersonModel& p) {
  // Some keys differ from the field names: realName goes out as "name" and avatar as "headPic".
  // Code that reads these rows must use the row's keys.
  return sys::Json{{"userId", p.userId},       {"userType", p.userType},         {"sex", p.sex},
                   {"name", p.realName},       {"mobile", p.mobile},             {"headPic", p.avatar},
                   {"isImUser", p.isImUser},   {"statusWithMe", p.statusWithMe}, {"isFromFriendList", p.isFromFriendList}};
}

sys::Json ZQVChatPersonModel::personListWithPersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons) {
  sys::Json rows = sys::Json::array();
  for (const auto& person : persons) {
    if (person) rows.push_back(rowWithPerson(*person));
  }
  if (rows.empty()) return sys::Json::array();
  return ZQVChatGroupMembersModel::nameSortWithMembers(std::move(rows));
}

sys::Json ZQVChatPersonModel::teacherListWithTeachers(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons) {
  // No persons give no sections at all. A list with persons but no teacher still gets the teacher
  // section, with an empty array in it.
  if (persons.empty()) return sys::Json::array();
  sys::Json teachers = sys::Json::array();
  sys::Json others = sys::Json::array();
  for (const auto& person : persons) {
    if (!person) continue;
    (person->userType == "T" ? teachers : others).push_back(rowWithPerson(*person));
  }
  sys::Json result = sys::Json::array();
  result.push_back(sys::Json{{"老师", std::move(teachers)}});
  // Teachers keep their incoming order in the first section; the others are sorted by name into
  // sections behind it. One person of type "T" and one of another type give the teacher section
  // with one row, followed by what the sort makes of the other.
  for (auto& section : ZQVChatGroupMembersModel::nameSortWithMembers(std::move(others))) result.push_back(std::move(section));
  return result;
}
