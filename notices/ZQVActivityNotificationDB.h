#pragma once
#include <memory>
#include <string>
#include <vector>

struct ZQVActivityNotificationModel;

// The activity notices last fetched, in the table "ACTIVITY_NOTIFICATION_RECEIVE" of the notice
// database, shared by every account of the phone. Lists run latest `startTime` first.
class ZQVActivityNotificationDB {
 public:
  using Activity = std::shared_ptr<ZQVActivityNotificationModel>;
  using Activities = std::vector<Activity>;

  static std::string activityTableName();
  static bool create(const std::string& table);
  static void emptyTable();
  static bool addItem(const Activity& activity);
  static bool updateItem(const Activity& activity);
  static void deleteItem(const std::string& activityId);
  static Activity getItem(const std::string& activityId);
  static Activity newActivityNotification();
  static Activities getArray();
};
