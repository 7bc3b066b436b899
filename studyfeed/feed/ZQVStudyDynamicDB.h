#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQVStudyDynamicModel;

// The signed-in parent's study-feed items, one table per parent ("STUDY_DYNAMIC_<userId>") in the
// study-feed database. Without a signed-in user with an id every operation does nothing and
// answers its empty result. Items are kept as their JSON text and rebuilt from it; a row whose
// text is not a JSON object is left out of every list but still counts as newest and unread.
// Ids are ordered by their integer value ("9" before "10"); the column stays text.
class ZQVStudyDynamicDB {
 public:
  using Item = std::shared_ptr<ZQVStudyDynamicModel>;

  // Makes the table when it does not exist yet; false when nothing was made.
  static bool create(const std::string& tableName);
  static bool addItem(const Item& item);
  static bool updateItem(const Item& item);
  static void deleteItem(const std::string& noticeId);
  static Item getItem(const std::string& noticeId);
  // The same in `owner`'s table, whoever is signed in now (nobody's when empty): work begun for one
  // parent, such as a pull stored on its queue, keeps to that parent's feed.
  static bool addItem(const Item& item, const std::string& owner);
  static bool updateItem(const Item& item, const std::string& owner);
  static Item getItem(const std::string& noticeId, const std::string& owner);
  // The stored item, null when there is none; nothing when the table cannot be read, which a caller
  // about to insert on the answer must not take for "none".
  static std::optional<Item> readItem(const std::string& noticeId, const std::string& owner);
  static long long getStudyDynamicUnreadCount(const std::string& owner);
  static bool updateDataServerDomain(const std::string& domain, const std::string& owner);
  // Every item of the user, oldest first.
  static std::vector<Item> getArray();
  // The 10 newest items after skipping `offset` newest ones, oldest first.
  static std::vector<Item> getArrayStartItem(long long offset);
  // Up to `count` items from the oldest after skipping `offset`, oldest first.
  static std::vector<Item> getArrayStartItem(long long offset, long long count);
  // Items whose text contains the key (matched literally), oldest first.
  static std::vector<Item> searchKey(const std::string& key);
  static long long countSession();
  // The newest row's id, "0" when there is none; nothing when the database cannot be opened.
  static std::optional<std::string> getNewItemNotieId();
  // The newest row with only its stored columns set, or nothing.
  static Item newStudyDynamic();
  static long long getStudyDynamicUnreadCount();
  // Every row of the user becomes read.
  static bool updateStudyDynamicCount();
  // Every row takes the domain; an empty domain changes nothing.
  static bool updateDataServerDomain(const std::string& domain);
};
