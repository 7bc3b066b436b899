#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/ZQVTeacherSubjectModel.h"
#include "sys/Json.h"

class ZQVClassInfoModel;
class ZQVLoginUserInfoModel;

using ClassInfoPtr = std::shared_ptr<ZQVClassInfoModel>;
using LoginUserPtr = std::shared_ptr<ZQVLoginUserInfoModel>;

// One user as the server describes the person: a parent, a child, a class member. Every value the
// server sends is kept as text; a field the reply did not carry stays unset (nothing) until the
// fill-up gives it its default, and readers treat an unset text like an empty one (see str()).
class ZQVUserInfoModel {
 public:
  using Text = std::optional<std::string>;

  ZQVUserInfoModel() = default;
  virtual ~ZQVUserInfoModel() = default;
  // Builds the record from one object of a reply, writes it to the user-info table and fills up.
  static std::shared_ptr<ZQVUserInfoModel> initDictionary(const sys::Json& dictionary);

  // Sets the defaults of the fields that are still unset.
  virtual void fillUp();

  Text userId;
  Text isImUser;
  Text userType;  // "T" teacher, "G" parent, "S" student
  Text avatar;
  Text mobile;
  Text realName;
  Text relationid;
  Text sex;
  std::vector<ClassInfoPtr> classes;
  std::vector<LoginUserPtr> genearChilds;
  std::vector<ZQVTeacherSubjectModel> subjects;
  Text isChargeUser;
  Text grade;
  Text schoolName;
  Text areaCode;
  Text province;
  Text area;
  Text childtype;
  Text mobileAsAccount;
  Text account;
  Text relationName;
  Text birthday;
  Text schoolStage;
  int status = 0;
  int statusApproved = 0;
  Text isAuth;
  Text isSchoolAdminUser;
  Text schoolID;
  Text passwordPlaintext;
  sys::Json relations;  // attached by the contact screens; never read from a reply
  Text isInvite;

  // --- Class and relation helpers ---
  static ClassInfoPtr classInfoWithClassID(const std::string& classId);
  std::vector<std::string> genearChildUserIDs() const;
  std::vector<ClassInfoPtr> genearChildClassList() const;
  ClassInfoPtr genearClassOfClassID(const std::string& classId) const;
  std::vector<ClassInfoPtr> teacherClassList() const;
  static std::vector<ClassInfoPtr> teacherClassListWithClasses(const std::vector<ClassInfoPtr>& classes);
  ClassInfoPtr teacherClassOfClassID(const std::string& classId) const;
  static std::string relationWithRelationID(int relationId);
  static std::string classSubjectNamesWithClassID(const std::string& classId, const ZQVUserInfoModel* user);
  static std::string classSubjectNamesWithClassID(const std::string& classId,
                                                  const std::vector<ZQVTeacherSubjectModel>& subjects);
  static std::string descriptionWithUserInfoFromUserInfoModel(const ZQVUserInfoModel* user, const std::string& classId);
  static std::string descriptionWithUserInfoFromSubjects(const std::vector<ZQVTeacherSubjectModel>& subjects);
  static std::string descriptionWithChiledRelationNameWithChildModel(const ZQVUserInfoModel* child,
                                                                     const ZQVUserInfoModel* parent);
  static std::string descriptionWithChiledRelationNameWithClassID(const std::string& classId);
  static std::string getFromSubTitleWithCurrentClassInfoModel(const ZQVClassInfoModel& classInfo);
  static std::string getToSubTitleWithCurrentClassInfoModel(const ZQVClassInfoModel& classInfo,
                                                           const std::string& userType);
  static std::string getFromConversationNameWithBaseUser(const ZQVUserInfoModel* user, const ZQVUserInfoModel* parent,
                                                         const std::string& classId);
  static std::string getToConversationNameWithBaseUser(const ZQVUserInfoModel* user, const ZQVUserInfoModel* parent);

 protected:
  // Stores the value under `key` as text when the key is present (numbers in decimal, null "<null>").
  static void readText(const sys::Json& dictionary, const char* key, Text& field);
  // The keys of the general record, read in the server's order (no table write, no fill-up).
  void readDictionary(const sys::Json& dictionary);
};

// An unset text reads as the empty text.
inline const std::string& str(const std::optional<std::string>& text) {
  static const std::string empty;
  return text ? *text : empty;
}
