#include "groups/ZQVChatManager.h"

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
