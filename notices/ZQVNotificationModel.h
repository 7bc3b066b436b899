#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "notices/ZQVNotificationBaseModel.h"

// One notice as the server delivers it, as the notice tables store it and as the lists show it.
// Kinds (`pushType`): "1" class, "2" system, "4" homework, "7" class-join application, "8"
// all-school. `unreadCount` "1" unread, "0" read; `status` "4" read, "-1" the welcome notice, "2"
// and "1" a sent copy while sending and once accepted.
class ZQVNotificationModel : public ZQVNotificationBaseModel {
 public:
  // A notice from one server dictionary (a message of the pull or the data of a detail reply).
  static std::shared_ptr<ZQVNotificationModel> initDictionary(const sys::Json& dictionary);
  // A copy of every field of another notice.
  static std::shared_ptr<ZQVNotificationModel> initToObj(const ZQVNotificationModel& other);

  void fillUp() override;
  void copyFrom(const ZQVNotificationModel& other);

  std::string notieId;
  std::string sendUserId;
  std::string sendRealName;
  std::string sendAvatar;
  std::string pushType;
  std::string title;
  std::string content;
  std::string sendTime;  // "yyyy-MM-dd HH:mm:ss"
  std::string rUserId;
  std::string status;
  std::string tag;
  std::string imageUrl;
  std::string receiveUserName;
  std::string contentId;
  std::string imageThumb;
  std::string applyStatus;  // "0" undecided, "1" agreed, "2" refused
  std::string objectType;
  std::string objectIds;    // comma-joined class ids
  std::string objectNames;  // comma-joined class names, same order
  std::string objectCodes;  // comma-joined class codes, same order
  std::string teacherIds;

 private:
  void readDictionary(const sys::Json& dictionary);
};

// A notice the user sent, as the sent-notice table reads it back.
class ZQVNotificationSendModel : public ZQVNotificationModel {};

// A notice with the millisecond time stamp of its send time.
class ZQVNotificationChatModel : public ZQVNotificationModel {
 public:
  static std::shared_ptr<ZQVNotificationChatModel> initWithNotificationModel(const ZQVNotificationModel& notice);
  std::int64_t timestamp = 0;
};

class ZQVClassNotificationChatModel : public ZQVNotificationModel {
 public:
  static std::shared_ptr<ZQVClassNotificationChatModel> initWithNotificationModel(const ZQVNotificationModel& notice);
  std::int64_t timestamp = 0;
};
