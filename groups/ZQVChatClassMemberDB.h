#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groups/ChatTableListener.h"

struct ZQVClassMember;

// Told after class members were stored, on the main loop whichever thread stored them.
class ZQVChatClassMemberDBDelegate {
 public:
  virtual ~ZQVChatClassMemberDBDelegate() = default;
  virtual void insertEnd() {}
};

// The members of each class the service last sent, one table per class ("tbl_classMembers" + md5
// of the class id), one row per user id. Class members are never managers and carry no relation.
class ZQVChatClassMemberDB : public ChatTableListener<ZQVChatClassMemberDBDelegate> {
 public:
  static ZQVChatClassMemberDB& instance();

  // Makes the table, then adds 'isInvite' to a table made before it existed.
  static bool createTableOrColumnWithClassMembersWithClassID(const std::string& classId);
  // The same in the database file `db` (ZQVChatBaseDB::dbName() of the user the rows belong to).
  static bool createTableOrColumnWithClassMembersWithClassID(const std::string& classId, const std::string& db);
  // Nothing when the table cannot be read.
  static std::optional<bool> checkClassMembersExistWithMemberUserID(const std::string& userId, const std::string& classId);
  static std::vector<std::shared_ptr<ZQVClassMember>> loadAllClassMembersWithClassID(const std::string& classId);
  static std::shared_ptr<ZQVClassMember> loadClassMemberWithMemberUserID(const std::string& userId,
                                                                         const std::string& classId);
  static std::vector<std::shared_ptr<ZQVClassMember>> loadClassMemberWithClassID(const std::string& classId,
                                                                                 const std::string& userType);
  // Stores the members in one write transaction, all of them or (false) none, into the signed-in
  // user's file or the file `db`; the listener hears insertEnd once they are in.
  static bool insertOrUpdateClassMembers(const std::vector<std::shared_ptr<ZQVClassMember>>& members,
                                         const std::string& classId);
  static bool insertOrUpdateClassMembers(const std::vector<std::shared_ptr<ZQVClassMember>>& members,
                                         const std::string& classId, const std::string& db);
  // Replaces the class's rows with `members` in one write transaction on the file `db`: all of them
  // go in and the old rows out, or (false) the old rows stay as they were. Members without a user
  // id are not stored. The listener hears insertEnd on the main loop once they are in.
  static bool replaceClassMembers(const std::vector<std::shared_ptr<ZQVClassMember>>& members,
                                  const std::string& classId, const std::string& db);
  static bool insertClassMember(const ZQVClassMember& member);
  static bool updateClassMember(const ZQVClassMember& member);
  static bool deleteClassMember(const std::string& userId, const std::string& classId);
  static bool deleteAllClassMembers(const std::string& classId);
  static bool deleteAllClassMembers(const std::string& classId, const std::string& db);
};
