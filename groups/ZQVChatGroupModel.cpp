/*
 * Builds a group object from one group element of a service reply and answers small questions
 * about it. The plain fields are read as text or text lists first; isManager and imGroup are then
 * worked out from them, so the order of the assignments matters. The signed-in user is asked for
 * anew at each call that needs it, and names of members are left to ZQVChatGroupMembersModel.
 */
#include "groups/ZQVChatGroupModel.h"
#include "groups/ChatRecordText.h"

#include "foundation/ZQVBaseModel.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatTypes.h"
#include "server/ServerHooks.h"
#include "sys/Text.h"

namespace chat_group_model_detail {


// An array of texts: numbers become decimal text, anything that is not a plain value is skipped.
std::vector<std::string> textsOf(const sys::Json& dictionary, const char* key) {
  std::vector<std::string> texts;
  const sys::Json array = ZQVBaseModel::convertToArray(dictionary, key);
  if (!array.is_array()) return texts;
  for (const auto& element : array) {
    const sys::Json value = ZQVBaseModel::convertToString(&element);
    if (value.is_string()) texts.push_back(value.get<std::string>());
  }
  return texts;
}

}  // namespace chat_group_model_detail

std::shared_ptr<ZQVChatGroupModel> ZQVChatGroupModel::initNSDictionary(const sys::Json& dictionary) {
  using namespace chat_group_model_detail;
  auto group = std::make_shared<ZQVChatGroupModel>();
  // A reply that is not an object still gives a group, with every field at its default, so the
  // result is never null.
  if (!dictionary.is_object()) return group;
  group->classId = chatRecordText(dictionary, "classId");
  group->avatars = textsOf(dictionary, "avatars");
  group->groupId = chatRecordText(dictionary, "groupId");
  group->groupName = chatRecordText(dictionary, "groupName");
  group->groupType = chatRecordText(dictionary, "groupType");
  group->groupNickName = defaultGroupNickNameWithNikeName(chatRecordText(dictionary, "groupNickName"));
  group->imGroupId = chatRecordText(dictionary, "imGroupId");
  group->managers = textsOf(dictionary, "managers");
  group->userCount = chatRecordText(dictionary, "userCount");
  group->isMaster = sys::boolValue(chatRecordText(dictionary, "isMaster"));
  // Compares against `managers`, so it must follow the line that fills them; run earlier it would
  // see an empty list and give false.
  group->isManager = group->isManagerInThisGroup();
  group->imGroup = ZQVChatManager::sharedInstance()->getIMGroupWithIMGroupID(group->imGroupId);
  return group;
}

std::string ZQVChatGroupModel::defaultGroupNickNameWithNikeName(const std::string& nickName) {
  if (!nickName.empty()) return nickName;
  return signedInUserId().value_or("");
}

bool ZQVChatGroupModel::isManagerInThisGroup() const {
  const auto me = signedInUserId();
  // Without a user id nobody can match; an empty id must not be compared, since it would equal an
  // empty entry in `managers`.
  if (!me || me->empty()) return false;
  for (const auto& manager : managers) {
    if (manager == *me) return true;
  }
  return false;
}

std::vector<std::string> ZQVChatGroupModel::addDefaultHeadImagesWithCurrentHeadImages(
    const std::vector<std::string>& images, long long allUserCount) {
  // With 2 members and 1 picture the target is 3 and two placeholders are added; with 9 members
  // and 6 pictures it is 4 and the last two pictures are dropped.
  const std::size_t target = allUserCount <= 3 ? 3 : 4;
  std::vector<std::string> heads = images;
  while (heads.size() < target) heads.emplace_back(kPlaceholderHeadImage);
  heads.resize(target);
  return heads;
}

std::string ZQVChatGroupModel::realNameWithuserID(const std::string& userId, const std::string& groupId) {
  return ZQVChatGroupMembersModel::realNameWithuserID(userId, groupId);
}

std::string ZQVChatGroupModel::nikeNameWithUserID(const std::string& userId, const std::string& groupId) {
  return ZQVChatGroupMembersModel::nikeNameWithUserID(userId, groupId);
}
