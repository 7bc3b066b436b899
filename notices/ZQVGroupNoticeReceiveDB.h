#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQVGroupNoticeModel;

// The signed-in user's received bulletins and kept copies of sent ones, one row per bulletin, in
// the table "ZQVGROUPNOTICERECEIVE_<userId>" of the group-bulletin database (created or upgraded
// by every operation). A bulletin is the notice id within its group: a reused id of another group
// is another bulletin. Pages hold at most 10, newest `sendTime` first. Without a signed-in user or
// a connection every operation does nothing and answers its empty result.
class ZQVGroupNoticeReceiveDB {
 public:
  using Notice = std::shared_ptr<ZQVGroupNoticeModel>;
  using Notices = std::vector<Notice>;
  static constexpr int kPageSize = 10;

  static std::string tableName();
  // Creates the table (true), or gives an older one the columns it lacks (false).
  static bool create(const std::string& table);
  static void columnGroupids(const std::string& table);
  static void columnGroupNames(const std::string& table);

  static bool addItem(const Notice& notice);
  // Rewrites the stored bulletin of the same notice id and group.
  static bool updateItem(const Notice& notice);
  static void deleteItem(const std::string& noticeid, const std::string& groupid);
  // The last stored row of that notice id and group, or nothing.
  static Notice getItem(const std::string& noticeid, const std::string& groupid);
  // The stored bulletin, null when there is none; nothing when the table cannot be read.
  static std::optional<Notice> readItem(const std::string& noticeid, const std::string& groupid);
  // The newest bulletin of one group.
  static Notice getNewItemClass(const std::string& groupid);
  static Notices getArrayStartItem(long start);
  static Notices getArray(const std::string& groupid, long start);
  // Bulletins whose group names or title hold `key` literally, newest first.
  static Notices searchKey(const std::string& key);
  // The sum of one group's unread counts as decimal text, "0" when none.
  static std::string getClassUnreadCount(const std::string& groupid);
  // The same; nothing when the table cannot be read.
  static std::optional<std::string> readClassUnreadCount(const std::string& groupid);
  // The newest bulletin's time in milliseconds since 1970, 0 when there is none.
  static std::int64_t latestMessageTime();
  static Notice latestMessage();
  // The newest bulletin's id, "0" when none.
  static std::string getNewItemNotieId();
  static int tableCount(const std::string& groupid);
};
