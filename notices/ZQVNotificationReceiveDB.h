#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZQVNotificationModel;
namespace SQLite {
class Statement;
}  // namespace SQLite

// The signed-in user's received notices, one row per notice, in the table
// "NOTIFICATION_RECEIVE_<userId>" of the notice database (created or upgraded by every operation).
// `notieId` finds rows; uniqueness is the caller's business. Pages hold at most 10 notices picked
// newest first by `sendTime`; the class, system and class-join application sums count the last 30
// days only. Without a signed-in user or a connection every operation does nothing and answers
// its empty result.
class ZQVNotificationReceiveDB {
 public:
  using Notice = std::shared_ptr<ZQVNotificationModel>;
  using Notices = std::vector<Notice>;
  static constexpr int kPageSize = 10;

  static std::string tableName();
  // Creates the table of `table` (true), or adds the later columns to an existing one (false).
  static bool create(const std::string& table);
  // Each adds its column (text) to the table `table` when it is missing; older rows hold no value.
  static void columnContentId(const std::string& table);
  static void columnApplyStatus(const std::string& table);
  static void columnObjectNames(const std::string& table);
  static void columnObjectType(const std::string& table);
  static void columnObjectIds(const std::string& table);
  static void columnObjectCodes(const std::string& table);
  static void columnReceiveUserName(const std::string& table);
  static void columnteacherIds(const std::string& table);
  static void columnImageThumb(const std::string& table);
  // The notice of the statement's current row, each field read from its column as it stands (no
  // value gives an unset field).
  static Notice resultSetToModel(SQLite::Statement& row);

  static bool addItem(const Notice& notice);
  static bool updateItem(const Notice& notice);
  static void deleteItem(const std::string& notieId, const std::string& classId);
  static Notice getItem(const std::string& notieId, const std::string& classId);
  // The stored notice of that id, null when there is none; nothing when the table cannot be read,
  // which a caller about to insert on the answer must not take for "none".
  static std::optional<Notice> readItem(const std::string& notieId);
  // Ids of notices the parent deleted, kept in a table of their own ("NOTIFICATION_DELETED_<userId>"),
  // so that a notice the service delivers again does not come back. False when nothing was written.
  static bool rememberDeleted(const std::string& notieId);
  // Whether the parent deleted the notice; nothing when the table cannot be read.
  static std::optional<bool> wasDeleted(const std::string& notieId);

  // The newest notice of a kind.
  static Notice getNewItem();
  static Notice getSysNewItem();
  static Notice getHomeWorkNewItem();
  static Notice getAddApplyNewItem();
  static Notice getSchoolNewItem();
  static Notice getNewItemClass(const std::string& classId);
  // The id of the newest notice somebody else sent ("0" when none); nothing without a table.
  static std::optional<std::string> getNewItemNotieId();

  // Pages from `start`, listed oldest first (class-join applications newest first).
  static Notices getArrayStartItem(long start);
  static Notices getArraySysinStartItem(long start);
  static Notices getArrayHomeWork(long start);
  static Notices getArrayAllSchoolStartItem(long start);
  static Notices getArrayAddClassApplyStartItem(long start);
  // Pages of the notices addressed to one class (the class id is one element of `objectIds`).
  static Notices getArray(const std::string& classId, long start);
  static Notices getArrayHomeWorkClass(const std::string& classId, long start);
  static Notices getAllSchoolArray(const std::string& classId, long start);
  // Notices of `classId` whose title or content holds `key` literally, oldest first.
  static Notices searchClass(const std::string& classId, const std::string& key);

  // Unread sums.
  static long long getClassNotificationCount();
  static long long getSysNotificationCount();
  static long long getHomeWorkNotificationCount();
  static long long addClassApplyNotificationCount();
  static long long getAllSchoolNotificationCount();
  // Every notice of the kind becomes read, whatever its age.
  static bool updateClassNotificationCount();
  static bool updateSysNotificationCount();
  static bool updateHomeWorkNotificationCount();
  static bool updateClassApplyNotificationCount();
  static bool updateAllSchoolNotificationCount();

  // The unread sum of one class's notices of the last 30 days as decimal text.
  static std::string getClassUnreadCount(const std::string& classId);
  // 1 when the class has any stored notice, else 0.
  static int tableCount(const std::string& classId);

  // The cut-off of the 30-day rule: now minus 30 × 86,400 s as local "yyyy-MM-dd HH:mm:ss".
  static std::string thirtyDayCutOff();
};
