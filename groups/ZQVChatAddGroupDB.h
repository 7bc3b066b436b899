#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groups/ChatTableListener.h"

struct ZQVChatAddGroupsModel;

// Told after the group-application table changed; called on the writing thread.
class ZQVChatAddGroupDBDelegate {
 public:
  virtual ~ZQVChatAddGroupDBDelegate() = default;
  virtual void insertEnd() {}
};

// The steps of group applications in "tbl_addGroups", one row per applicant and group: a later
// step replaces the earlier one. Rows are found by their applicant and group columns, not by the
// joined record id alone (applicant 12 of group 34 and applicant 123 of group 4 share that).
// "isRead" holds "1" while a row is unread.
class ZQVChatAddGroupDB : public ChatTableListener<ZQVChatAddGroupDBDelegate> {
 public:
  static ZQVChatAddGroupDB& instance();
  static void sendDelegateMsg();

  static bool createTableOrColumnWithAddGroupList();
  // Nothing when the table cannot be read.
  static std::optional<bool> checkRecordExistWithApply(const ZQVChatAddGroupsModel& record);
  // Newest first; empty when there are none.
  static std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> loadAllRecord();
  static std::shared_ptr<ZQVChatAddGroupsModel> loadRecordWithRecordID(const std::string& recordId);
  static std::shared_ptr<ZQVChatAddGroupsModel> loadRecordWithUserID(const std::string& userId,
                                                                      const std::string& groupId);
  // Updates the row of each record or inserts one. True only when every record's row was written
  // (a row that could not be looked for is not written).
  static bool insertOrUpdateRecords(const std::vector<std::shared_ptr<ZQVChatAddGroupsModel>>& records);
  static bool insertRecord(const ZQVChatAddGroupsModel& record);
  static bool updateRecord(const ZQVChatAddGroupsModel& record);
  // "0" (read) for the user's own steps, "1" for everyone else's.
  static std::string msgIsReadInRecord(const ZQVChatAddGroupsModel& record);
  // Marks every row read (true) or unread (false).
  static bool maskAsRead(bool read);
  // The same for the one row of that applicant and group.
  static bool maskAsRead(bool read, const ZQVChatAddGroupsModel& record);
  // Unread rows inserted within the last 30 days.
  static long unreadMessagesCount();
  // The newest row's modifTime in milliseconds since 1970; 0 when there is none.
  static std::int64_t latestMessageTime();
  static std::shared_ptr<ZQVChatAddGroupsModel> latestMessage();
  static bool deletePersonWithRecordID(const std::string& recordId);
  static bool deleteAllRecords();

};
