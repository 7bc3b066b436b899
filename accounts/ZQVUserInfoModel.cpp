/*
 * Turns one reply object into a user record and derives from records the class lists and display
 * names that screens show. Building has a fixed order: the keys are read, the record is written to
 * the user table, and the defaults are filled in. Many of the helpers work on the signed-in user
 * from ZQVUserInformation, even where they are called on another record. Relation names come from
 * the relation table by number.
 */
#include "accounts/ZQVUserInfoModel.h"

#include <algorithm>
#include <set>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "accounts/ZQVUserInfoDB.h"
#include "accounts/ZQVUserInformation.h"
#include "sys/Text.h"

namespace {

// A server value as text: texts unchanged, numbers in decimal, null as "<null>".
std::optional<std::string> textAt(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : sys::describe(*it);
}

// Only an unset field takes the default; an empty text counts as set and stays.
void fill(std::optional<std::string>& field, const char* value) {
  if (!field) field = value;
}

std::string joined(const std::vector<ZQVTeacherSubjectModel>& subjects, const std::string& separator) {
  std::string out;
  // The separator depends on whether there is text already, not on the position: "语文" and "数学"
  // with "/" give "语文/数学", and an empty name at the front adds no separator.
  for (const auto& subject : subjects) out += (out.empty() ? "" : separator) + subject.subjectName;
  return out;
}

// The class number used for sorting: the name without "班", read as a leading integer.
int classNumber(const ZQVClassInfoModel& classInfo) {
  std::string name = classInfo.className;
  // The character takes several bytes in UTF-8, so its whole length is erased. "2班" and "10班"
  // become 2 and 10 and sort in that order, where a comparison of the texts would put "10班" first.
  for (auto at = name.find("班"); at != std::string::npos; at = name.find("班")) name.erase(at, std::string("班").size());
  return sys::intValue(name);
}

ClassInfoPtr firstWithId(const std::vector<ClassInfoPtr>& classes, const std::string& classId) {
  for (const auto& c : classes) {
    if (c && c->classId == classId) return c;
  }
  return nullptr;
}

bool isTeacher(const ZQVUserInfoModel* user) { return user && str(user->userType) == "T"; }

}  // namespace

std::shared_ptr<ZQVUserInfoModel> ZQVUserInfoModel::initDictionary(const sys::Json& dictionary) {
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->readDictionary(dictionary);
  ZQVUserInfoDB::addItemUser(*user);
  // The table write fills the record up itself, but only when it gets as far as the insert or
  // update. This call covers a missing database or a failed look-up, and changes nothing
  // otherwise.
  user->fillUp();
  return user;
}

void ZQVUserInfoModel::readText(const sys::Json& dictionary, const char* key, Text& field) {
  // An absent key leaves the field as it was. A null value is stored as "<null>", so the fill-up
  // later treats the field as set and gives no default.
  if (auto value = textAt(dictionary, key)) field = std::move(value);
}

void ZQVUserInfoModel::readDictionary(const sys::Json& d) {
  readText(d, "mobileAsAccount", mobileAsAccount);
  readText(d, "account", account);
  readText(d, "userId", userId);
  readText(d, "isImUser", isImUser);
  readText(d, "userType", userType);
  readText(d, "avatar", avatar);
  readText(d, "mobile", mobile);
  readText(d, "realName", realName);
  readText(d, "sex", sex);
  readText(d, "birthday", birthday);
  if (auto relation = textAt(d, "relation")) {
    relationid = relation;
    // One key sets two fields, the number as sent and the name looked up for it. Without the key
    // the name stays unset and the fill-up looks up id -1 instead.
    relationName = relationWithRelationID(sys::intValue(*relation));
  }
  readText(d, "schoolStage", schoolStage);
  readText(d, "isSchoolAdminUser", isSchoolAdminUser);
  readText(d, "isAuth", isAuth);

  const auto statusText = textAt(d, "status");
  // A missing status counts as 1, and a status that is sent counts as 1 only when it reads "1";
  // "0", "2" and null all give 0. genearChildClassList() leaves out children whose status is not
  // 1.
  status = !statusText ? 1 : (*statusText == "1" ? 1 : 0);
  const auto approvedText = textAt(d, "statusApproved");
  if (!approvedText) {
    statusApproved = 1;
  } else {
    // Only "1" and "2" keep their number: a sent "3" becomes 0, while an absent key gave 1 above.
    statusApproved = *approvedText == "1" ? 1 : (*approvedText == "2" ? 2 : 0);
  }

  // The server always sends objects in these lists; anything else is skipped.
  if (d.is_object() && d.contains("classes") && d["classes"].is_array()) {
    // Items are appended to the lists, so reading a second object into the same record would add
    // to them and not replace them.
    for (const auto& item : d["classes"]) {
      if (item.is_object()) classes.push_back(ZQVClassInfoModel::initDictionary(item));
    }
  }
  if (d.is_object() && d.contains("genearChilds") && d["genearChilds"].is_array()) {
    for (const auto& item : d["genearChilds"]) {
      if (item.is_object()) genearChilds.push_back(ZQVLoginUserInfoModel::initDictionary(item));
    }
  }
  if (d.is_object() && d.contains("subjects") && d["subjects"].is_object()) {
    // Subjects arrive as one object from id to name: {"3": "数学"} becomes an entry with id "3" and
    // name "数学".
    for (const auto& [id, name] : d["subjects"].items()) {
      subjects.push_back({id, KnownText(name.is_string() ? name.get<std::string>() : sys::describe(name))});
    }
  }

  readText(d, "province", province);
  readText(d, "area", area);
  readText(d, "areaCode", areaCode);
  readText(d, "type", childtype);
  readText(d, "schoolName", schoolName);
  readText(d, "grade", grade);
  readText(d, "schoolId", schoolID);
  readText(d, "passwordPlaintext", passwordPlaintext);
  readText(d, "isChargeUser", isChargeUser);
}

// Calling this again is harmless, as set fields are left alone. isImUser, relationid, birthday,
// schoolStage and isInvite get no default here and can stay unset, so they are to be read through
// str() or tested first.
void ZQVUserInfoModel::fillUp() {
  fill(userId, "");
  fill(userType, "");
  fill(avatar, "0");
  fill(mobile, "");
  fill(realName, "");
  fill(sex, "");
  fill(isChargeUser, "0");
  fill(grade, "");
  fill(schoolName, "");
  fill(areaCode, "");
  fill(province, "");
  fill(area, "");
  fill(childtype, "");
  fill(mobileAsAccount, "");
  fill(account, "");
  if (!relationName) relationName = relationWithRelationID(-1);
  fill(isAuth, "0");
  fill(isSchoolAdminUser, "");
  fill(schoolID, "");
  fill(passwordPlaintext, "");
}

// --- Class and relation helpers ---

ClassInfoPtr ZQVUserInfoModel::classInfoWithClassID(const std::string& classId) {
  auto me = ZQVUserInformation::loginUser();
  if (!me) return nullptr;
  // A teacher's classes hang on the teacher's own record, those of anybody else on the children,
  // so the type decides which list is searched.
  return isTeacher(me.get()) ? me->teacherClassOfClassID(classId) : me->genearClassOfClassID(classId);
}

std::vector<std::string> ZQVUserInfoModel::genearChildUserIDs() const {
  std::vector<std::string> ids;
  // There is one entry per child in the order of genearChilds, with an empty text for an unset id,
  // so positions match.
  for (const auto& child : genearChilds) ids.push_back(str(child->userId));
  return ids;
}

std::vector<ClassInfoPtr> ZQVUserInfoModel::genearChildClassList() const {
  std::vector<ClassInfoPtr> list;
  std::set<std::string> seen;
  for (const auto& child : genearChilds) {
    if (child->classes.empty() || child->status != 1) continue;
    for (const auto& c : child->classes) {
      // A class shared by siblings is listed once, as the first child's object: children in
      // classes A, B and in B give A, B.
      if (seen.insert(c->classId).second) list.push_back(c);
    }
  }
  return teacherClassListWithClasses(list);
}

ClassInfoPtr ZQVUserInfoModel::genearClassOfClassID(const std::string& classId) const {
  auto me = ZQVUserInformation::loginUser();
  // The search runs on the signed-in user's list, not on this record's. A class that only children
  // with a status other than 1 attend is not found, because that list leaves them out.
  return me ? firstWithId(me->genearChildClassList(), classId) : nullptr;
}

std::vector<ClassInfoPtr> ZQVUserInfoModel::teacherClassList() const { return teacherClassListWithClasses(classes); }

std::vector<ClassInfoPtr> ZQVUserInfoModel::teacherClassListWithClasses(const std::vector<ClassInfoPtr>& classes) {
  // The sort works on a copy, so the caller's list keeps its order. Entries must not be null,
  // since the comparison dereferences them.
  std::vector<ClassInfoPtr> sorted = classes;
  // Equal numbers keep their order, as a sort that never calls two classes equal leaves them.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ClassInfoPtr& a, const ClassInfoPtr& b) { return classNumber(*a) < classNumber(*b); });
  return sorted;
}

ClassInfoPtr ZQVUserInfoModel::teacherClassOfClassID(const std::string& classId) const {
  auto me = ZQVUserInformation::loginUser();
  return me ? firstWithId(me->teacherClassList(), classId) : nullptr;
}

std::string ZQVUserInfoModel::relationWithRelationID(int relationId) {
  return ZQVRelationInfoDB::getShowItem(std::to_string(relationId)).relationName;
}

std::string ZQVUserInfoModel::classSubjectNamesWithClassID(const std::string& classId, const ZQVUserInfoModel* user) {
  if (classId.empty() || !user) return "";
  // The class is looked up in the given user's own list, unlike the look-ups by id above, which
  // search the signed-in user's.
  auto match = firstWithId(user->classes, classId);
  return match ? joined(match->subjects, "/") : "";
}

std::string ZQVUserInfoModel::classSubjectNamesWithClassID(const std::string&,
                                                           const std::vector<ZQVTeacherSubjectModel>& subjects) {
  // The class id plays no part here; the subjects passed in are joined as they are.
  return joined(subjects, "/");
}

std::string ZQVUserInfoModel::descriptionWithUserInfoFromUserInfoModel(const ZQVUserInfoModel* user,
                                                                        const std::string& classId) {
  if (!isTeacher(user) || classId.empty()) return "";
  const std::string names = classSubjectNamesWithClassID(classId, user);
  // A teacher without subjects in the class gets an empty text rather than a bare "老师"; "语文/数学"
  // becomes "语文/数学老师".
  return names.empty() ? "" : names + "老师";
}

std::string ZQVUserInfoModel::descriptionWithUserInfoFromSubjects(const std::vector<ZQVTeacherSubjectModel>& subjects) {
  return subjects.empty() ? "" : joined(subjects, "/") + "老师";
}

std::string ZQVUserInfoModel::descriptionWithChiledRelationNameWithChildModel(const ZQVUserInfoModel* child,
                                                                              const ZQVUserInfoModel* parent) {
  // Both sides must be present and neither may be a teacher. The relation shown is the parent's,
  // read from the parent's relationid.
  if (!child || !parent || isTeacher(child) || isTeacher(parent)) return "";
  return str(child->realName) + " " + relationWithRelationID(sys::intValue(str(parent->relationid)));
}

std::string ZQVUserInfoModel::descriptionWithChiledRelationNameWithClassID(const std::string& classId) {
  auto me = ZQVUserInformation::loginUser();
  if (classId.empty() || !me || isTeacher(me.get())) return "";
  std::string result;
  std::vector<std::string> relationIds;
  for (const auto& child : me->genearChilds) {
    for (const auto& c : child->classes) {
      // Each child in the class adds its name to the text and its relation to the list, so the
      // size of the list tells below how many matched.
      if (c->classId != classId) continue;
      result += (result.empty() ? "" : "、") + str(child->realName);
      relationIds.push_back(str(child->relationid));
    }
  }
  // With children A and B in the class the text is "A、B家长", because their relations may differ.
  // With A alone it is A's name followed by the relation name from A's record, and with no match
  // it stays empty.
  if (relationIds.size() >= 2) {
    result += "家长";
  } else if (relationIds.size() == 1) {
    result += relationWithRelationID(sys::intValue(relationIds.front()));
  }
  return result;
}

std::string ZQVUserInfoModel::getFromSubTitleWithCurrentClassInfoModel(const ZQVClassInfoModel& classInfo) {
  auto me = ZQVUserInformation::loginUser();
  // With nobody signed in the pointer is null, isTeacher() answers false and the title takes the
  // "G" form, the class name alone.
  return getToSubTitleWithCurrentClassInfoModel(classInfo, isTeacher(me.get()) ? "T" : "G");
}

std::string ZQVUserInfoModel::getToSubTitleWithCurrentClassInfoModel(const ZQVClassInfoModel& classInfo,
                                                                    const std::string& userType) {
  if (userType == "T") return classInfo.className + " " + joined(classInfo.subjects, "/");
  return classInfo.className;
}

std::string ZQVUserInfoModel::getFromConversationNameWithBaseUser(const ZQVUserInfoModel* user,
                                                                  const ZQVUserInfoModel* parent,
                                                                  const std::string& classId) {
  // The order of the cases matters: a teacher is named by real name whatever the class id. For
  // others a class id selects the signed-in user's children in that class, and `user` and `parent`
  // are then ignored; only without one do the two records make the name.
  if (isTeacher(user)) return str(user->realName) + "老师";
  if (!classId.empty()) return descriptionWithChiledRelationNameWithClassID(classId);
  return descriptionWithChiledRelationNameWithChildModel(user, parent);
}

std::string ZQVUserInfoModel::getToConversationNameWithBaseUser(const ZQVUserInfoModel* user,
                                                                const ZQVUserInfoModel* parent) {
  // The empty class id rules out the class form, so a non-teacher is named from the two records
  // given.
  return getFromConversationNameWithBaseUser(user, parent, "");
}
