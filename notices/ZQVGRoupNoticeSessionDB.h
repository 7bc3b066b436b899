#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQVGroupNoticeModel;

// One row per chat group that has bulletins, in the signed-in user's table
// "NOTIFICATION_GROUP_<userId>": the group's name, unread sum and a bulletin's time. Without a
// signed-in user every operation does nothing.
class ZQVGRoupNoticeSessionDB {
 public:
  using Session = std::shared_ptr<ZQVGroupNoticeModel>;
  using Sessions = std::vector<Session>;

  // The signed-in user's table name, "NOTIFICATION_GROUP_<userId>".
  static std::string tableName();
  // Creates the table when missing; true only when it was made now.
  static bool create(const std::string& table);
  static bool addItem(const Session& session);
  static bool updateItem(const Session& session);
  static void deleteItem(const std::string& groupid);
  // The last row of the group, or nothing.
  static Session getItem(const std::string& groupid);
  // The group's row, null when there is none; nothing when the table cannot be read.
  static std::optional<Session> readItem(const std::string& groupid);
  // Every row, newest `sendTime` first.
  static Sessions getArray();
  // Rows whose group name holds `key` literally, newest first.
  static Sessions searchKey(const std::string& key);
  // The sum of the rows' unread counts (a text that is no number counts 0).
  static long long countSession();
};
