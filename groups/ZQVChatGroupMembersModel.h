#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/ZQVTeacherSubjectModel.h"
#include "sys/Json.h"

// A class of a parent's child.
struct ZQVChatGroupMembersWithGenearChildClasses {
  std::string classId{};
  std::string className{};
  std::string schoolId{};
  std::string schoolName{};
};

// A parent's child.
struct ZQVChatGroupMembersWithGenearChilds {
  std::string realName{};
  std::string userId{};
  std::vector<ZQVChatGroupMembersWithGenearChildClasses> classes{};
};

// One member of one group.
struct ZQVChatGroupMember {
  std::string groupId{};
  std::string userId{};
  std::string realName{};  // the user id when the service gives no name
  std::string avatar{};
  std::string mobile{};
  std::string userType{};  // "T" teacher, "G" parent, "S" student
  std::string sex{};
  std::string sexID{};  // "1" male, "2" otherwise
  bool isImUser = false;
  bool isManager = false;
  bool isMaster = false;  // set only when the member table reads one member back
  std::string relation{};
  std::vector<ZQVChatGroupMembersWithGenearChilds> genearChilds{};
  std::optional<sys::Json> genearChilds_DB{};  // the children as the service sent them (stored)
  std::vector<ZQVTeacherSubjectModel> subjects{};
  std::optional<sys::Json> subjects_DB{};  // the subjects as the service sent them (stored)
  std::string groupNickName{};  // the user id when the service gives none
  sys::Json otherInfo = sys::Json::object();

  static std::shared_ptr<ZQVChatGroupMember> membersWithDic(const sys::Json& dictionary, const std::string& groupId);
};

using ZQVChatGroupMembers = std::vector<std::shared_ptr<ZQVChatGroupMember>>;

// The member reply of one group ("/05/13" "data"): its teachers, parents (class groups) or users
// (ordinary groups), and the sectioned lists the member screens show. A section list is a JSON
// array of one-key objects {title: [rows]}; a row has "headPic", "userId", "name", "sexID",
// "subjects", "mobile".
class ZQVChatGroupMembersModel {
 public:
  bool isNormalGroup = false;
  std::string groupId{};
  ZQVChatGroupMembers genearchs;
  ZQVChatGroupMembers teachers;
  ZQVChatGroupMembers allMembers;
  sys::Json allMembersDatasourceWithList = sys::Json::array();
  ZQVChatGroupMembers users;

  // Reads the reply and replaces the group's stored members: the old rows and the new ones change
  // in one step on the member table's queue, shortly after, so no reader sees a half-written list.
  static std::shared_ptr<ZQVChatGroupMembersModel> initNSDictionary(const sys::Json& dictionary);
  ZQVChatGroupMembers membersWithArray(const sys::Json& array) const;
  sys::Json membersDatasourceWithMembers() const;
  static bool memberIsManagerWithMemberUserID(const std::string& userId, const std::string& groupId);

  static std::vector<ZQVChatGroupMembersWithGenearChilds> genearChildsWithObj(const sys::Json& obj);
  static std::vector<ZQVChatGroupMembersWithGenearChildClasses> classesWithObj(const sys::Json& obj);
  static std::vector<ZQVTeacherSubjectModel> subjectsWithObj(const sys::Json& obj);
  // Sections by the first letter of each row's "name" (its "userId" when the name is empty): the
  // pinyin initial for Chinese, "#" for digits and everything else; A to Z, then "#"; rows keep
  // their order inside a section. The rows are moved into the sections: pass them with std::move
  // when they are not needed afterwards.
  static sys::Json nameSortWithMembers(sys::Json rows);
  static sys::Json memberListWithMembers(const ZQVChatGroupMembers& members, bool isTeacher);
  // Every row of the sections as one section "老师"; an empty list when there are no rows.
  static sys::Json getAllTeacherWithArray(const sys::Json& sections);
  static sys::Json membersDatasourceFromDBWithGroupID(const std::string& groupId);
  static sys::Json rowWithMember(const ZQVChatGroupMember& member);

  static std::string realNameWithuserID(const std::string& userId, const std::string& groupId);
  static std::string nikeNameWithUserID(const std::string& userId, const std::string& groupId);
  static std::shared_ptr<ZQVChatGroupMember> memberWithUserID(const std::string& userId, const std::string& groupId);
  static std::string relationWithRelationID(long long relationId);
  static bool memberSexIsMan(const std::string& sex);
  static std::string memberSexCodeWithMemberSex(const std::string& sex);
  // The class of each character added up: 1 digit, 2 lower-case ASCII letter, 3 upper-case ASCII
  // letter, 4 anything else; 0 for nothing. The sort asks it about one character at a time.
  static int convertToInt(const std::string& text);
  static char upChar(char c) { return static_cast<char>(c - 32); }
};
