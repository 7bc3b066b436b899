#pragma once
#include <memory>
#include <string>
#include <vector>

struct ZQVChatPersonModel;
struct ZQVChatAddGroupsModel;

// The signed-in user's chat tables in their own database (ZQVCacheDB::userDBName()). Each call
// opens the database, makes its table when missing and closes it again.

// Friend requests, one row per person (tbl_addFriends).
class ZQVChatAddFriendDB {
 public:
  static bool insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons);
  // The stored request of that person; null when there is none.
  static std::shared_ptr<ZQVChatPersonModel> loadGroupWithPersonID(const std::string& userId);
};

// Applications to join groups and their answers, one row per applicant and group (tbl_addGroups).
class ZQVChatAddGroupDB {
 public:
  static bool insertOrUpdateRecords(const std::vector<std::shared_ptr<ZQVChatAddGroupsModel>>& records);
  static std::vector<std::shared_ptr<ZQVChatAddGroupsModel>> loadRecords();
};

// Friends and other contacts, one row per person (tbl_contact).
class ZQVChatContactDB {
 public:
  static bool insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons);
  static bool deletePerson(const std::string& userId);
  static std::shared_ptr<ZQVChatPersonModel> loadPerson(const std::string& userId);
};
