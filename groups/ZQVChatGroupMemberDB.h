#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groups/ChatTableListener.h"

struct ZQVChatGroupMember;

// Told after members were written into a member table: on the writing thread, or on the main loop
// for a list replaced on the member queue.
class ZQVChatGroupMemberDBDelegate {
 public:
  virtual ~ZQVChatGroupMemberDBDelegate() = default;
  virtual void insertEnd() {}
};

// The members of each group the service last sent, one table per group ("tbl_groupMembers" + md5
// of the group id) in the signed-in user's chat database, one row per user id. Every value is a
// bound argument and ids stay exact text.
class ZQVChatGroupMemberDB : public ChatTableListener<ZQVChatGroupMemberDBDelegate> {
 public:
  static ZQVChatGroupMemberDB& instance();
  // One listener, held weakly; removeDelegate clears it whatever is passed.

  static bool createTableOrColumnWithGroupMembersWithGroupID(const std::string& groupId);
  // Nothing when the table cannot be read.
  static std::optional<bool> checkGroupMembersExistWithMemberUserID(const std::string& userId, const std::string& groupId);
  static std::vector<std::shared_ptr<ZQVChatGroupMember>> loadAllGroupMembersWithGroupID(const std::string& groupId);
  static std::shared_ptr<ZQVChatGroupMember> loadGroupMemberWithMemberUserID(const std::string& userId,
                                                                             const std::string& groupId);
  static std::vector<std::shared_ptr<ZQVChatGroupMember>> loadGroupMemberWithGroupID(const std::string& groupId,
                                                                                     const std::string& userType);
  // Updates the row of each member's user or inserts one, then tells the listener. False for an
  // empty list or when the table cannot be made.
  static bool insertOrUpdateGroupMembers(const std::vector<std::shared_ptr<ZQVChatGroupMember>>& members,
                                         const std::string& groupId);
  static bool insertGroupMember(const ZQVChatGroupMember& member);
  static bool updateGroupMember(const ZQVChatGroupMember& member);
  // Only for the signed-in user's own record: its nickname, mirrored into the group list.
  static bool updateMemberNickNameWithMember(const ZQVChatGroupMember& member);
  static bool updateGroupNickNameWithMember(const ZQVChatGroupMember& member);
  static bool deleteGroupMember(const std::string& userId, const std::string& groupId);
  static bool deleteAllGroupMembers(const std::string& groupId);

  // Replaces the group's rows with `members` in one transaction on the member queue
  // ("UpdateGroupMembers"), in the file of the user signed in now, then tells the listener on the
  // main loop. Work queued for one user writes nothing once another user (or nobody) is signed in
  // when it starts, and tells nobody once they are by the time it has written.
  static void replaceGroupMembersLater(std::vector<std::shared_ptr<ZQVChatGroupMember>> members, std::string groupId);
  // Runs `then` on the member queue once every list queued before it is written.
  static void afterQueuedWrites(std::function<void()> then);
  // The same, at once on the caller's thread; false when the database cannot be written.
  static bool replaceGroupMembers(const std::vector<std::shared_ptr<ZQVChatGroupMember>>& members,
                                  const std::string& groupId);

};
