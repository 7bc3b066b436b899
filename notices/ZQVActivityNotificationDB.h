#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQVActivityNotificationModel;
namespace SQLite {
class Statement;
}  // namespace SQLite

// The activity notices last fetched, in the table "ACTIVITY_NOTIFICATION_RECEIVE" of the notice
// database, shared by every account of the phone. Lists run latest `startTime` first.
class ZQVActivityNotificationDB {
 public:
  using Activity = std::shared_ptr<ZQVActivityNotificationModel>;
  using Activities = std::vector<Activity>;

  static std::string activityTableName();
  // Makes the table (true); an existing one gains the later isShare column (false).
  static bool create(const std::string& table);
  // Adds the isShare column to the table `table` when it is missing; older rows hold no value there.
  static void columnIsShare(const std::string& table);
  // The activity of the statement's current row, each field read from its column.
  static Activity resultSetToModel(SQLite::Statement& row);
  static void emptyTable();
  static bool addItem(const Activity& activity);
  static bool updateItem(const Activity& activity);
  // The rows of the activity; the class is not looked at (activities belong to no class).
  static void deleteItem(const std::string& activityId, const std::string& classId);
  static Activity getItem(const std::string& activityId);
  // The stored activity, null when there is none; nothing when the table cannot be read.
  static std::optional<Activity> readItem(const std::string& activityId);
  static Activity newActivityNotification();
  static Activities getArray();
};
