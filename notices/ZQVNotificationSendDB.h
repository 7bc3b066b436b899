#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZQVNotificationSendModel;

// Copies of the class notices the signed-in user sent from this phone, in the table
// "NOTIFICATION_SEND_<userId>" of the notice database. Pages and searches list newest first.
class ZQVNotificationSendDB {
 public:
  using Notice = std::shared_ptr<ZQVNotificationSendModel>;
  using Notices = std::vector<Notice>;

  static std::string tableName();
  static bool create(const std::string& table);
  static bool addItem(const Notice& notice);
  static bool updateItem(const Notice& notice);
  static void deleteItem(const std::string& notieId);
  static Notice getItem(const std::string& notieId);
  // The stored notice of that id, null when there is none; nothing when the table cannot be read.
  static std::optional<Notice> readItem(const std::string& notieId);
  static Notices getArrayStartItem(long start);
  static Notices getArrayStartItem(long start, long count);
  // Sent notices whose title, content or class names hold `key` literally.
  static Notices searchKey(const std::string& key);
  // 1 when any sent notice is stored, else 0.
  static int tableCount();
};
