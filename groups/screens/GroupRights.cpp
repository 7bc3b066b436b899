/*
 * Answers from local records whether the signed-in user may change something in a group; isManager
 * is the basis for renaming, removing and answering, and nothing is sent from here.
 */
#include "groups/screens/GroupRights.h"

#include <algorithm>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"

namespace GroupRights {

std::string signedInUserId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : "";
}

// Any one of these signs is enough, and `ownMember` may be null.
bool isManager(const ZQVChatGroupModel& group, const ZQVChatGroupMember* ownMember) {
  return group.isMaster || group.isManager || group.isManagerInThisGroup() || (ownMember && ownMember->isManager);
}

bool mayRename(const ZQVChatGroupModel& group, const ZQVChatGroupMember* ownMember) { return isManager(group, ownMember); }

bool mayDissolve(const ZQVChatGroupModel& group) { return group.isMaster; }

bool mayRemove(const ZQVChatGroupModel& group, const ZQVChatGroupMember* ownMember, const ZQVChatGroupMember& target) {
  const std::string me = signedInUserId();
  // Without both ids it cannot be ruled out that the target is oneself.
  if (me.empty() || target.userId.empty() || target.userId == me) return false;
  if (target.isMaster) return false;
  if (!isManager(group, ownMember)) return false;
  // Either the member's own flag or the group's list marks a manager.
  const bool targetIsManager =
      target.isManager || std::find(group.managers.begin(), group.managers.end(), target.userId) != group.managers.end();
  return !targetIsManager || group.isMaster;
}

bool mayAnswer(const ZQVChatAddGroupsModel& record) {
  auto group = ZQVChatManager::sharedInstance()->getGroupWithGroupID(record.groupID);
  // A group that the manager does not find gives true.
  return !group || isManager(*group, nullptr);
}

}  // namespace GroupRights
