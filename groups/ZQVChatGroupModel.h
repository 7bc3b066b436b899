#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/Json.h"

namespace kits {
struct ChatGroup;
}  // namespace kits

struct ZQVChatGroupMember;

// One chat group of the signed-in user: a class group (type "1" or "2", with its class id) or an
// ordinary group (type "9"). `groupId` is the service's id, with which every group request and
// table works; `imGroupId` names the same group on the messaging service (its conversation).
// The member lists are filled only by a member fetch; the group list table does not keep them.
struct ZQVChatGroupModel {
  std::string groupName{};
  std::string imGroupId{};
  std::string groupId{};
  std::vector<std::string> avatars{};  // some members' pictures, for the group's composite picture
  std::string classId{};
  std::string groupType{};
  std::string groupNickName{};  // the signed-in user's nickname in the group
  std::vector<std::string> managers{};
  std::string userCount{};
  bool isMaster = false;   // the signed-in user owns the group
  bool isManager = false;  // the signed-in user is one of `managers`
  std::vector<std::shared_ptr<ZQVChatGroupMember>> genearchs{};
  std::vector<std::shared_ptr<ZQVChatGroupMember>> teachers{};
  std::vector<std::shared_ptr<ZQVChatGroupMember>> users{};
  std::vector<std::shared_ptr<ZQVChatGroupMember>> members{};
  sys::Json allMembersDatasourceWithList = sys::Json::array();
  std::shared_ptr<const kits::ChatGroup> imGroup{};  // the messaging kit's own object, when it knows the group

  // A group from one element of a group reply's "data". Ids, counts and names come as text
  // whether the service sent texts or numbers.
  static std::shared_ptr<ZQVChatGroupModel> initNSDictionary(const sys::Json& dictionary);
  // The nickname, or the signed-in user's id when it is empty.
  static std::string defaultGroupNickNameWithNikeName(const std::string& nickName);
  // Whether `managers` names the signed-in user.
  bool isManagerInThisGroup() const;
  // The pictures for the composite head: 3 for up to 3 members, else 4, padded with a placeholder
  // address that never loads.
  static std::vector<std::string> addDefaultHeadImagesWithCurrentHeadImages(const std::vector<std::string>& images,
                                                                            long long allUserCount);
  static constexpr const char* kPlaceholderHeadImage = "http://placeholder.invalid/head.png";
  // A member's name and nickname in a group (see ZQVChatGroupMembersModel).
  static std::string realNameWithuserID(const std::string& userId, const std::string& groupId);
  static std::string nikeNameWithUserID(const std::string& userId, const std::string& groupId);
};
