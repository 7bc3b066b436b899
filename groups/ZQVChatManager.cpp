#include "groups/ZQVChatManager.h"

#include "groups/ZQVChatRecords.h"
#include "server/ServerHooks.h"

std::shared_ptr<ZQVChatManager> ZQVChatManager::sharedInstance() {
  static auto shared = std::make_shared<ZQVChatManager>();
  return shared;
}

std::vector<std::shared_ptr<ZQVChatGroupModel>> ZQVChatManager::groupInfo() const {
  std::lock_guard lock(mutex_);
  return groupInfo_;
}

void ZQVChatManager::setGroupInfo(std::vector<std::shared_ptr<ZQVChatGroupModel>> groups) {
  std::lock_guard lock(mutex_);
  groupInfo_ = std::move(groups);
}

std::shared_ptr<ZQVChatGroupModel> ZQVChatManager::getGroupWithIMGroupID(const std::string& imGroupId) const {
  std::lock_guard lock(mutex_);
  for (const auto& group : groupInfo_) {
    if (group && group->imGroupId == imGroupId) return group;
  }
  return nullptr;
}

void ZQVChatManager::removeGroupWithGroup(const ZQVChatGroupModel& group) {
  std::lock_guard lock(mutex_);
  std::erase_if(groupInfo_, [&](const auto& g) { return !g || g->groupId == group.groupId; });
}

void ZQVChatManager::setApplyGroupDelegate(std::weak_ptr<ZQVChatManagerWithApplyGroupDelegate> delegate) {
  std::lock_guard lock(mutex_);
  applyGroupDelegate_ = std::move(delegate);
}

int ZQVChatManager::groupApplyType(const ZQVChatAddGroupsModel& record) {
  const auto me = signedInUserId();
  const bool mine = me && !me->empty() && record.userID == *me;
  if (record.actionID == "10") return mine ? 1 : 4;
  if (record.actionID == "11") return mine ? 5 : 2;
  if (record.actionID == "12") return mine ? 6 : 3;
  return 7;
}

void ZQVChatManager::didReceiveGroupApply(const ZQVChatAddGroupsModel& record) {
  std::shared_ptr<ZQVChatManagerWithApplyGroupDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = applyGroupDelegate_.lock();
  }
  if (!delegate) return;
  switch (groupApplyType(record)) {
    case 4: delegate->didReceiveGroupApplyWithGroupResult(record); break;
    case 5: delegate->didReceiveGroupApplyAgreeWithAddGroupResult(record); break;
    case 6: delegate->didReceiveGroupApplyDisagreeWithAddGroupResult(record); break;
    default: break;
  }
}
