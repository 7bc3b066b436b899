#pragma once
#include <memory>
#include <string>
#include <vector>

struct ZQVChatPersonModel;

// Friend requests, one row per person ("tbl_addFriends"). The friends work completes this table.
class ZQVChatAddFriendDB {
 public:
  static bool insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons);
  // The stored request of that person; null when there is none.
  static std::shared_ptr<ZQVChatPersonModel> loadGroupWithPersonID(const std::string& userId);
};
