#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQVChatGroupModel;

// The signed-in user's groups in "tbl_groupList" of their chat database, one row per server group
// id. Ids are kept as their exact text, so an id that is not a number still finds its own group.
// Batch writes post "ChangedWithGroupUpdate" on the writing thread; deletes post nothing.
class ZQVChatGroupListDB {
 public:
  static constexpr const char* kChangedNotification = "ChangedWithGroupUpdate";

  static bool createTableOrColumnWithGroupList();
  // Relies on the table being there (the batch write makes it). Nothing when the table cannot be
  // read: neither "there" nor "absent".
  static std::optional<bool> checkGroupExistWithGroup(const ZQVChatGroupModel& group);
  // Every row in insertion order; empty when there are none or the table cannot be read.
  static std::vector<std::shared_ptr<ZQVChatGroupModel>> loadAllGroups();
  // The same, but nothing when the table cannot be read: for a caller that writes what it read.
  static std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>> readAllGroups();
  static std::shared_ptr<ZQVChatGroupModel> loadGroupWithGroupID(const std::string& groupId);
  static std::shared_ptr<ZQVChatGroupModel> loadGroupWithIMGroupID(const std::string& imGroupId);
  // Updates the row of each group or inserts one, then posts the change once. True only when every
  // group's row was written: false for an empty list, when the table cannot be made, and when a
  // row could not be looked for (it is then not written) or its write failed.
  static bool insertOrUpdateGroups(const std::vector<std::shared_ptr<ZQVChatGroupModel>>& groups);
  static bool insertGroup(const ZQVChatGroupModel& group);
  // Renews every column but groupID, imGroupID and insertTime.
  static bool updateGroup(const ZQVChatGroupModel& group);
  static bool deleteGroup(const std::string& groupId);
  static bool deleteAllGroups();
  static void postNotificationWithGroupChanged();
  // A count as the service sends it ("12", 12, "abc"): its leading number, 0 when it has none or
  // does not fit.
  static long long countValue(const std::string& text);
};
