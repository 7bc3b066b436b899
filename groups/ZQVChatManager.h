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
  std::string groupNickName = {};  // the signed-in user's nickname in the group; may be empty
};

struct ZQVChatAddGroupsModel;

// Told about answers to group applications the signed-in user is part of. Every call does nothing
// unless overridden.
class ZQVChatManagerWithApplyGroupDelegate {
 public:
  virtual ~ZQVChatManagerWithApplyGroupDelegate() = default;
  // Someone applied to a group of mine.
  virtual void didReceiveGroupApplyWithGroupResult(const ZQVChatAddGroupsModel& record) {}
  // My application was agreed to.
  virtual void didReceiveGroupApplyAgreeWithAddGroupResult(const ZQVChatAddGroupsModel& record) {}
  // My application was refused.
  virtual void didReceiveGroupApplyDisagreeWithAddGroupResult(const ZQVChatAddGroupsModel& record) {}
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

  // The group-application delegate (held weakly).
  void setApplyGroupDelegate(std::weak_ptr<ZQVChatManagerWithApplyGroupDelegate> delegate);
  // Kinds of a group-application record: "10", "11", "12" give 1, 5, 6 when its applicant is the
  // signed-in user and 4, 2, 3 otherwise; any other action 7.
  static int groupApplyType(const ZQVChatAddGroupsModel& record);
  // Tells the delegate about kinds 4, 5 and 6.
  void didReceiveGroupApply(const ZQVChatAddGroupsModel& record);

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<ZQVChatGroupModel>> groupInfo_;
  std::weak_ptr<ZQVChatManagerWithApplyGroupDelegate> applyGroupDelegate_;
};
