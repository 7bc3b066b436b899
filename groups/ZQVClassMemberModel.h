#pragma once
#include <memory>
#include <string>
#include <vector>

#include "accounts/ZQVTeacherSubjectModel.h"
#include "sys/Json.h"

// One member of a class as the service and the class member table know it.
class ZQVUserInfoModel;

struct ZQVClassMember {
  std::string classID{};
  std::string userID{};
  std::string userType{};  // "T" teacher, "G" parent, "S" pupil
  std::string sex{};
  std::string sexID{};  // "1" male, "2" otherwise
  std::string realName{};
  std::string mobile{};
  std::string avatar{};
  std::string isImUser{};
  std::string isInvite{};
  bool isMaster = false;  // the teacher in charge of the class
  std::vector<ZQVTeacherSubjectModel> subjects{};
  sys::Json subjects_DB = sys::Json::array();
  std::string relation{};
};

using ZQVClassMembers = std::vector<std::shared_ptr<ZQVClassMember>>;

// The members of one class ("/001/04/1" "data"). Making one replaces the class's stored members.
class ZQVClassMemberModel {
 public:
  ZQVClassMembers teachers;
  ZQVClassMembers students;
  sys::Json allMembersDataSource = sys::Json::array();
  std::string classId{};

  // Null for a missing or empty dictionary.
  static std::shared_ptr<ZQVClassMemberModel> classMemberInDictionary(const sys::Json& dictionary);
  static std::shared_ptr<ZQVClassMemberModel> initWithDictionary(const sys::Json& dictionary);
  // The same with the class's rows replaced in the database file `db` (that of the user who asked,
  // whoever is signed in by the time a large class is read); `stored` tells whether they went in.
  static std::shared_ptr<ZQVClassMemberModel> classMemberInDictionary(const sys::Json& dictionary,
                                                                      const std::string& db, bool& stored);
  static std::shared_ptr<ZQVClassMemberModel> initWithDictionary(const sys::Json& dictionary, const std::string& db,
                                                                 bool& stored);
  static std::shared_ptr<ZQVClassMember> memberWithClassMembers(const sys::Json& dictionary, const std::string& classId);
  // Rows: "headPic", "userId", "name", "sexID", "subjects", "mobile", "userType", "isChargeUser",
  // "isImUser", "isInvite".
  static sys::Json membersDatasourceFromDBWithClassID(const std::string& classId);
  static sys::Json getAllTeacherWithArray(const sys::Json& sections);
  static sys::Json memberListWithMembers(const ZQVClassMembers& members, bool isTeacher);
  ZQVClassMembers membersWithArray(const sys::Json& array) const;
  sys::Json membersDatasourceWithMembers() const;
  // The shared user record of a member (null for none). It builds an account record, so it is
  // defined with the group screens (groups/screens), which stand above accounts.
  static std::shared_ptr<ZQVUserInfoModel> userInfoFromClassMember(const std::shared_ptr<ZQVClassMember>& member);
};
