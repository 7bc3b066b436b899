#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/BMNetWorkBase.h"

struct ZQVActivityNotificationModel;

// In-app notifications of the notices.
inline constexpr const char* kMsgNotificationListShowView = "MSG_NOTIFICATIONLISTSHOWVIEW";
inline constexpr const char* kRefreshWithChatListExchanged = "RefreshWithChatListExchanged";
inline constexpr const char* kActivityNotificationListShowView = "ACTIVITYNOTIFICATIONLISTSHOWVIEW";

// New notices ("/02/5/0"). Notices do not travel in pushes: a push only says something waits, and
// the pull asks for every message newer than the newest one held.
class ZQVMessagesRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVMessagesRequest> messagesRequestNetWork();
  void messagesAction(Success success, Failure error, const sys::Json& params);

  // Pulls, stores and counts the signed-in user's new notices, then runs `done` on the main loop
  // (also after a failure; not after a sign-out by the service). A reply that comes back after the
  // user changed is dropped. When some messages of a reply cannot be stored (a commit refused),
  // the user's next pulls ask again from where that pull asked, until one stores everything.
  static void requestWithMsgList(std::function<void()> done);
  // The pull's parameters for the signed-in user.
  static sys::Json msgListParams();
  // Of two newest ids, the one to pull from: the greater by integer value (the notice's on a tie).
  static std::string lastIdOf(const std::string& receivedId, const std::string& feedId);
  // Stores every message of a reply, then the welcome notice while no system notice exists. The
  // notice lists hear of it on the main loop: once for the messages, however many, and once for
  // the welcome notice.
  static void getMsgsListFinishResult(const sys::Json& reply);
  // Stores one message: a study-feed item (kind "9") in the feed, anything else as a notice. A
  // message already stored keeps its read mark, and a notice the parent deleted is not stored again.
  // False when it could not be written (or the message has no id).
  static bool dealPushMessage(const sys::Json& message);
};

// Read marks ("/02/2" one notice, "/02/10" every notice of some kinds).
class ZQVNotificationModificationStatusRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVNotificationModificationStatusRequest> notificationModificationStatusRequestNetWork();
  void notificationModificationStatusAction(Success success, Failure error, const sys::Json& params);
  void notificationModificationAllStatusAction(Success success, Failure error, const sys::Json& params);
  // Tells the service every notice of `kind` was read; the answer is not used.
  static void modificationNotificationReadStatus(const std::string& kind);
};

// One notice ("/02/3").
class ZQVNotificationDetailRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVNotificationDetailRequest> notificationDetailRequestNetWork();
  void notificationDetailAction(Success success, Failure error, const sys::Json& params);
};

// The unread total shown on the icon ("/02/9").
class ZQVNotificationCountToServerRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVNotificationCountToServerRequest> notificationCountToServerRequestNetWork();
  void notificationCountToServerRequestAction(Success success, Failure error, const sys::Json& params);
  // Sends the count for the signed-in user; nothing while nobody is signed in.
  static void notificationCountToServer(const std::string& count);
};

// Deletes messages on the service ("/10006/06/02") with the caller's parameters.
class ZQVDeleteMessagesRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVDeleteMessagesRequest> deleteMessagesRequestNetWork();
  void deleteMessagesAction(Success success, Failure error, const sys::Json& params);
};

// Activity notices ("/001/07/1" the list, "/001/07/2" one activity).
class ZQVActivityNotificationListRequest : public BMNetWorkBase {
 public:
  using Activity = std::shared_ptr<ZQVActivityNotificationModel>;
  using Activities = std::vector<Activity>;

  static std::shared_ptr<ZQVActivityNotificationListRequest> activityNotificationListRequestNetWork();
  void ativityNotificationListAction(Success success, Failure error, const sys::Json& params);
  void ativityNotificationAction(Success success, Failure error, const sys::Json& params);

  // Replaces the stored activities with the service's list and counts the new ones; `done` gets
  // the list, or nothing after a failure, on the main loop.
  static void activityNotificationList(std::function<void(std::optional<Activities>)> done);
  // The list fetch, then "ACTIVITYNOTIFICATIONLISTSHOWVIEW" whatever the result.
  static void activityNotification();
  // Fetches one activity, stores it when new and hands it to `done` on the main loop; nothing when
  // the request failed or the reply names no activity with a page.
  static void activityNotificationId(const std::string& activityId, std::function<void(Activity)> done);
  // Stores a list reply and works out the new activity count; the stored activities.
  static Activities storeActivityList(const sys::Json& reply);
};

// Publishing a class notice ("/02/1/0"); the reply's data is not read.
class AddNoticeRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<AddNoticeRequest> addNoticeRequestNetWork();
  void addNoticeRequestAction(Success success, Failure error, Cache cache, const sys::Json& params);
};
