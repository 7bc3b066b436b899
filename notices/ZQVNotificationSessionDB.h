#pragma once
#include <memory>
#include <string>
#include <vector>

class ZQVNotificationBaseModel;

// One row per class in the signed-in user's table "NOTIFICATION_CLASS_<userId>": the class's
// unread count and the time of its last notice. Nothing in the app writes it yet; the facade can
// list and search it.
class ZQVNotificationSessionDB {
 public:
  using Session = std::shared_ptr<ZQVNotificationBaseModel>;
  using Sessions = std::vector<Session>;

  static bool addItem(const Session& session);
  static bool updateItem(const Session& session);
  static void deleteItem(const std::string& classId);
  static Session getItem(const std::string& classId);
  // Every row, newest `modifTime` first.
  static Sessions getArray();
  // Rows whose class name holds `key` literally, newest first.
  static Sessions searchKey(const std::string& key);
  // Unread sums of all classes, and of the classes other than the system notices' one.
  static long long unreadCount();
  static long long unreadCountWithoutSystem();
};
