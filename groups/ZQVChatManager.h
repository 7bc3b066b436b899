#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One group of the signed-in user.
struct ZQVChatGroupModel {
  std::string groupName;
  std::string imGroupId;  // the group's id on the messaging service
  std::string groupId;
};

// The process-wide holder of the signed-in user's groups.
class ZQVChatManager {
 public:
  static std::shared_ptr<ZQVChatManager> sharedInstance();
  std::vector<std::shared_ptr<ZQVChatGroupModel>> groupInfo() const;
  void setGroupInfo(std::vector<std::shared_ptr<ZQVChatGroupModel>> groups);
  // The first group whose messaging-service id equals `imGroupId`; null when none does.
  std::shared_ptr<ZQVChatGroupModel> getGroupWithIMGroupID(const std::string& imGroupId) const;
  // Drops the groups with the same group id from the list.
  void removeGroupWithGroup(const ZQVChatGroupModel& group);

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<ZQVChatGroupModel>> groupInfo_;
};
