#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "groups/ZQVChatGroupModel.h"
#include "sys/Error.h"

struct ZQVChatAddGroupsModel;
struct ZQVChatPersonModel;

namespace kits {
struct ChatGroup;
}  // namespace kits

// Told after every change of the signed-in user's groups.
class ZQVChatManagerDelegate {
 public:
  virtual ~ZQVChatManagerDelegate() = default;
  virtual void groupUpdated() {}
};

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

// The process-wide keeper of the signed-in user's groups. The group list table of the user's own
// chat database is the only store: every read goes to it, so after a change of user the groups
// are that user's.
class ZQVChatManager {
 public:
  using Groups = std::vector<std::shared_ptr<ZQVChatGroupModel>>;
  static std::shared_ptr<ZQVChatManager> sharedInstance();

  // All groups, read afresh from the table.
  Groups groupInfo() const;
  // A non-empty list is written into the table, an empty one empties it; then the delegate is told.
  void setGroupInfo(const Groups& groups);

  // Look-ups by exact id text; null when no group has it.
  std::shared_ptr<ZQVChatGroupModel> getGroupWithGroupID(const std::string& groupId) const;
  std::shared_ptr<ZQVChatGroupModel> getGroupWithIMGroupID(const std::string& imGroupId) const;
  std::shared_ptr<ZQVChatGroupModel> getGroupWithClassID(const std::string& classId) const;
  // The messaging kit's own object of a group, from its list of the user's groups.
  std::shared_ptr<const kits::ChatGroup> getIMGroupWithIMGroupID(const std::string& imGroupId) const;
  // Server ids of every group that has one; the messaging kit's group ids.
  std::vector<std::string> ZQVAllGroupIDs() const;
  std::vector<std::string> IMAllGroupIDs() const;
  static bool isClassGroupWithGroupType(const std::string& groupType);

  // Writes one group; false (and nothing written) for no group or when the table holds none or
  // cannot be read, and false when the group could not be written.
  bool updateGroupWithGroup(const std::shared_ptr<ZQVChatGroupModel>& group);
  bool updateGroupWithGroupID(const std::string& groupId);
  // True at once when there are no groups; false for no group or a table that cannot be read (then
  // nothing is removed); else whether one was removed.
  bool removeGroupWithGroup(const std::shared_ptr<ZQVChatGroupModel>& group);
  bool removeGroupWithGroup(const ZQVChatGroupModel& group);
  bool removeGroupWithGroupID(const std::string& groupId);

  // One listener, held weakly; removeDelegate clears it whatever is passed.
  void addDelegate(const std::weak_ptr<ZQVChatManagerDelegate>& delegate);
  void removeDelegate();
  void delegateAction();

  // The group-application delegate (held weakly).
  void setApplyGroupDelegate(std::weak_ptr<ZQVChatManagerWithApplyGroupDelegate> delegate);
  // Kinds of a group-application record: "10", "11", "12" give 1, 5, 6 when its applicant is the
  // signed-in user and 4, 2, 3 otherwise; any other action 7.
  static int groupApplyType(const ZQVChatAddGroupsModel& record);
  static int applyTypeWithGroupRecord(const ZQVChatAddGroupsModel& record) { return groupApplyType(record); }
  // Tells the delegate about kinds 4, 5 and 6.
  void didReceiveGroupApply(const ZQVChatAddGroupsModel& record);

  // --- Friend requests ---
  // "1" to "6" give that number, anything else 7.
  static int applyTypeWithPerson(const ZQVChatPersonModel& person);
  // Accepts ("2") or refuses ("3") a friend request through the messaging kit; the request table is
  // written only when the kit agreed. After an accept the friend list is fetched again.
  std::optional<sys::Error> applyFriendWithPerson(ZQVChatPersonModel& person, const std::string& reason, bool isAgree);

  // --- Group applications ---
  // Errors made here have code 1014; a manager's answer whose command could not be sent ends with
  // the kit's error. Each carries the text to show under "ZQVMsg". Completions run on the main
  // queue; commands go out on a serial queue of their own.
  using ApplyCompletion = std::function<void(const std::optional<sys::Error>& error)>;
  static constexpr long kApplyErrorCode = 1014;
  static constexpr double kAnswerTimeout = 45;
  static sys::Error applyError(const std::string& text);

  // Sends my application ("10") to one manager of the group.
  void groupActionWithApplyWithManagerUserID(const std::string& managerUserId, const std::string& groupId,
                                             const std::string& groupName, const std::string& reason,
                                             ApplyCompletion completion);
  // A manager's answer: 11 accepts (the service confirms first, "/001/03/11"), 12 refuses. Settles
  // on the service's answer, its refusal, a transport failure, a time-out, a sign-out or a change of
  // user. While an answer to the same application is in flight, another call does nothing.
  void recordWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record, int action,
                             ApplyCompletion completion);
  bool isAnsweringRecord(const ZQVChatAddGroupsModel& record) const;
  // Sends the answer to the applicant, then stores the record's new state.
  void groupActionWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record, const std::string& msg,
                                  int action, ApplyCompletion completion);
  static void updateGroupRecordDBForRecord(ZQVChatAddGroupsModel& record, const std::string& msg, int action);

 private:
  mutable std::mutex mutex_;
  std::set<std::string> answering_;
  std::weak_ptr<ZQVChatManagerDelegate> delegate_;
  std::weak_ptr<ZQVChatManagerWithApplyGroupDelegate> applyGroupDelegate_;
};
