#pragma once
#include <string>

#include "sys/JsonFwd.h"

// The five fields every stored notice row begins with. Every field is text and never missing
// after fillUp(): an empty text stands for "not given".
class ZQVNotificationBaseModel {
 public:
  // The class id of system notices, which belong to no class.
  static constexpr const char* kSystemClassId = "99999999999";

  virtual ~ZQVNotificationBaseModel() = default;

  // The signed-in user, the send time and the class named by a server dictionary, then fillUp()
  // and the class defaults of the notice's kind ("noticeType").
  void initDictionary(const sys::Json& dictionary);
  // Copies the five fields of another notice.
  void initToObj(const ZQVNotificationBaseModel& other);
  // Gives missing fields their defaults (empty texts here; subclasses add their own).
  virtual void fillUp() {}

  // The text a server value stands for: texts as they are, numbers as decimal text, true/false as
  // "1"/"0", and null, nothing or any other value as the empty text.
  static std::string textOf(const sys::Json& dictionary, const char* key);
  static bool hasKey(const sys::Json& dictionary, const char* key);

  std::string loginUserId;
  std::string classId;
  std::string className;
  std::string modifTime;
  std::string unreadCount;
};
