#pragma once
#include <memory>
#include <string>
#include <vector>

struct ZQVChatPersonModel;

// Friends and other contacts, one row per person ("tbl_contact"). The friends work completes it.
class ZQVChatContactDB {
 public:
  static bool insertOrUpdatePersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons);
  static bool deletePerson(const std::string& userId);
  static std::shared_ptr<ZQVChatPersonModel> loadPerson(const std::string& userId);
};
