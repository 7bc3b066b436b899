/*
 * Turns a class reply into teacher and student members, stores them and builds the rows the
 * screens list. The classMemberInDictionary calls screen the input and pass it to
 * initWithDictionary, which parses both lists, builds allMembersDataSource and replaces the
 * class's rows in the database. membersDatasourceFromDBWithClassID later builds the same kind of
 * list from the stored rows alone. Both ways go through memberListWithMembers for the rows and put
 * the teachers' sections first.
 */
#include "groups/ZQVClassMemberModel.h"
#include "groups/ChatRecordText.h"

#include <utility>

#include "foundation/ZQVBaseModel.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatClassMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "sys/Text.h"

namespace class_member_model_detail {


// The row a screen gets for one member. isMaster goes back to the text "1" or "0", the form in
// which the reply's "isChargeUser" came.
sys::Json rowOf(const ZQVClassMember& m) {
  sys::Json subjects = sys::Json::array();
  for (const auto& s : m.subjects) subjects.push_back({{"subjectId", s.subjectId}, {"subjectName", s.subjectName}});
  return sys::Json{{"headPic", m.avatar},       {"userId", m.userID},      {"name", m.realName},
                   {"sexID", m.sexID},          {"subjects", subjects},    {"mobile", m.mobile},
                   {"userType", m.userType},    {"isChargeUser", m.isMaster ? "1" : "0"},
                   {"isImUser", m.isImUser},    {"isInvite", m.isInvite}};
}

}  // namespace class_member_model_detail

using namespace class_member_model_detail;

std::shared_ptr<ZQVClassMemberModel> ZQVClassMemberModel::classMemberInDictionary(const sys::Json& dictionary) {
  bool stored = false;
  // The database name is taken at the time of this call and the outcome of the write is dropped; a
  // caller that needs either under its control uses the longer overload.
  return classMemberInDictionary(dictionary, ZQVChatBaseDB::dbName(), stored);
}

std::shared_ptr<ZQVClassMemberModel> ZQVClassMemberModel::classMemberInDictionary(const sys::Json& dictionary,
                                                                                  const std::string& db, bool& stored) {
  // Cleared before the early return, so that a null result never leaves a caller's earlier true
  // standing.
  stored = false;
  if (!dictionary.is_object() || dictionary.empty()) return nullptr;
  return initWithDictionary(dictionary, db, stored);
}

std::shared_ptr<ZQVClassMemberModel> ZQVClassMemberModel::initWithDictionary(const sys::Json& dictionary) {
  bool stored = false;
  return initWithDictionary(dictionary, ZQVChatBaseDB::dbName(), stored);
}

std::shared_ptr<ZQVClassMemberModel> ZQVClassMemberModel::initWithDictionary(const sys::Json& dictionary,
                                                                             const std::string& db, bool& stored) {
  auto model = std::make_shared<ZQVClassMemberModel>();
  // classId must be set before the lists are read, because membersWithArray copies it into the
  // members it makes.
  model->classId = chatRecordText(dictionary, "classId");
  if (dictionary.is_object() && dictionary.contains("teachers")) model->teachers = model->membersWithArray(dictionary["teachers"]);
  if (dictionary.is_object() && dictionary.contains("students")) model->students = model->membersWithArray(dictionary["students"]);
  model->allMembersDataSource = model->membersDatasourceWithMembers();
  // Teachers and students are joined because the replacement covers the whole class: 2 teachers
  // and 30 students go in as one list of 32. A reply with neither list still gets here and hands
  // over an empty one. The pointers are copied, so the model and this list share the same members.
  ZQVClassMembers all = model->teachers;
  all.insert(all.end(), model->students.begin(), model->students.end());
  // The old rows go and the new ones come in one write, stored before the model is handed on: a
  // write that fails leaves the class as it was, and whoever gets the model finds its rows.
  stored = ZQVChatClassMemberDB::replaceClassMembers(all, model->classId, db);
  return model;
}

std::shared_ptr<ZQVClassMember> ZQVClassMemberModel::memberWithClassMembers(const sys::Json& d, const std::string& classId) {
  auto m = std::make_shared<ZQVClassMember>();
  m->classID = classId;
  m->userID = chatRecordText(d, "userId");
  m->userType = chatRecordText(d, "userType");
  m->sex = chatRecordText(d, "sex");
  // The code is worked out from the sex text just read, so this line must follow it.
  m->sexID = ZQVChatGroupMembersModel::memberSexCodeWithMemberSex(m->sex);
  m->realName = chatRecordText(d, "realName");
  m->mobile = chatRecordText(d, "mobile");
  m->avatar = chatRecordText(d, "avatar");
  m->isImUser = chatRecordText(d, "isImUser");
  m->isInvite = chatRecordText(d, "isInvite");
  m->isMaster = sys::boolValue(chatRecordText(d, "isChargeUser"));
  // A member without a usable name is listed under the user ID, so userID has to be read before
  // this point.
  if (!ZQVObjectUtil::isValidString(m->realName)) m->realName = m->userID;
  if (d.is_object() && d.contains("subjects")) {
    m->subjects = ZQVChatGroupMembersModel::subjectsWithObj(d["subjects"]);
    // The subjects are kept twice: parsed for rowOf, and here as the reply's own JSON.
    m->subjects_DB = d["subjects"];
  }
  // The key is tested first, so a missing relation is an empty text whatever chatRecordText gives
  // for a missing key.
  m->relation = d.is_object() && d.contains("relation") ? chatRecordText(d, "relation") : "";
  return m;
}

ZQVClassMembers ZQVClassMemberModel::membersWithArray(const sys::Json& array) const {
  ZQVClassMembers members;
  if (!array.is_array()) return members;
  for (const auto& element : array) {
    // Elements that are not objects are left out, so the result can be shorter than the array, but
    // it holds no null.
    if (element.is_object()) members.push_back(memberWithClassMembers(element, classId));
  }
  return members;
}

// The flag is ignored: teachers and others get the same rows and the same sorting, and what sets
// teachers apart is the getAllTeacherWithArray step the callers add. Null members are skipped.
sys::Json ZQVClassMemberModel::memberListWithMembers(const ZQVClassMembers& members, bool) {
  sys::Json rows = sys::Json::array();
  for (const auto& m : members) {
    if (m) rows.push_back(rowOf(*m));
  }
  // With no rows the sorter is not called, and the caller gets an empty array it can loop over.
  if (rows.empty()) return sys::Json::array();
  return ZQVChatGroupMembersModel::nameSortWithMembers(std::move(rows));
}

sys::Json ZQVClassMemberModel::getAllTeacherWithArray(const sys::Json& sections) {
  return ZQVChatGroupMembersModel::getAllTeacherWithArray(sections);
}

sys::Json ZQVClassMemberModel::membersDatasourceWithMembers() const {
  sys::Json sections = getAllTeacherWithArray(memberListWithMembers(teachers, true));
  // The students' sections are appended one by one, which keeps them on the same level as the
  // teachers' and after them.
  for (const auto& s : memberListWithMembers(students, false)) sections.push_back(s);
  return sections;
}

sys::Json ZQVClassMemberModel::membersDatasourceFromDBWithClassID(const std::string& classId) {
  sys::Json sections =
      getAllTeacherWithArray(memberListWithMembers(ZQVChatClassMemberDB::loadClassMemberWithClassID(classId, "T"), true));
  ZQVClassMembers others = ZQVChatClassMemberDB::loadClassMemberWithClassID(classId, "G");
  const ZQVClassMembers pupils = ZQVChatClassMemberDB::loadClassMemberWithClassID(classId, "S");
  // Parents and pupils are loaded by separate queries but joined before the rows are built, so
  // they are sorted together as one list and not as two runs one after the other.
  others.insert(others.end(), pupils.begin(), pupils.end());
  for (const auto& s : memberListWithMembers(others, false)) sections.push_back(s);
  return sections;
}
