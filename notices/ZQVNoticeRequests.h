#pragma once
#include <functional>
#include <memory>
#include <string>

struct ZQVActivityNotificationModel;

// The notice requests the app shell starts: new notices, activity notices and the unread total.
class ZQVMessagesRequest {
 public:
  // Fetches the signed-in user's new notices ("/02/5/0"), then runs `done` (also after a failure).
  static void requestWithMsgList(std::function<void()> done);
};

class ZQVActivityNotificationListRequest {
 public:
  // Refreshes the activity notices ("/001/07/1").
  static void activityNotification();
  // Asks for one activity notice ("/001/07/2") and hands it to `done` on the main loop; null when
  // the request failed.
  static void activityNotificationId(const std::string& activityId,
                                     std::function<void(std::shared_ptr<ZQVActivityNotificationModel>)> done);
};

class ZQVNotificationCountToServerRequest {
 public:
  // Reports the total of unread notices ("/02/9"); the answer is not used.
  static void notificationCountToServer(const std::string& count);
};

// Unread notice counts of the signed-in user, per kind; 0 without a signed-in user. The notices
// screens keep them as notices arrive and are read.
class ZQVOperationNotificatio {
 public:
  enum class Kind { Class, System, Homework, ApplyClass, AllSchool };
  static int countReceiveSession();
  static int countSysinReceiveSession();
  static int homeWorkNotificationCount();
  static int countApplyClassReceiveSession();
  static int getAllSchoolNotificationCount();
  static void setUnreadCount(Kind kind, int count);
};
