#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQVStudyDynamicModel;

// The signed-in user's study-feed items, in the table "STUDY_DYNAMIC_<userId>". Without a
// signed-in user every operation does nothing and answers its empty result.
class ZQVStudyDynamicDB {
 public:
  using Item = std::shared_ptr<ZQVStudyDynamicModel>;
  // Adds the item, or replaces the stored one with its `noticeId`.
  static bool addOrUpdateItem(const Item& item);
  static Item getItem(const std::string& noticeId);
  static std::vector<Item> getArray();
  static bool updateDataServerDomain(const std::string& domain);
  static long long unreadCount();
  // The id of the newest item by integer value ("9" before "10"), "0" when none; nothing without
  // a signed-in user.
  static std::optional<std::string> getNewItemNotieId();
};
