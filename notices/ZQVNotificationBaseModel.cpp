/*
 * Turns a server dictionary into the fields shared by notice rows, and copies those fields between
 * notices. Dictionary values pass through textOf, so a field ends up as real text or "". The
 * notice's kind is looked at last, because it fills only what the server left open, apart from the
 * class id of system notices.
 */
#include "notices/ZQVNotificationBaseModel.h"

#include "foundation/ZQVBaseModel.h"
#include "foundation/ZQVObjectUtil.h"
#include "server/ServerHooks.h"
#include "sys/Json.h"

std::string ZQVNotificationBaseModel::textOf(const sys::Json& dictionary, const char* key) {
  // A JSON null reads as "", never as "<null>": rows and screens would show the marker otherwise.
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}

bool ZQVNotificationBaseModel::hasKey(const sys::Json& dictionary, const char* key) {
  return dictionary.is_object() && dictionary.contains(key);
}

void ZQVNotificationBaseModel::initDictionary(const sys::Json& dictionary) {
  loginUserId = signedInUserId().value_or("");
  modifTime = textOf(dictionary, "sendTime");
  if (hasKey(dictionary, "classId")) classId = textOf(dictionary, "classId");
  if (hasKey(dictionary, "className")) className = textOf(dictionary, "className");
  // This call is virtual and runs before a subclass has read its own keys, so
  // ZQVNotificationModel::initDictionary calls fillUp() once more after its own reading.
  fillUp();
  if (!hasKey(dictionary, "noticeType")) return;
  const std::string kind = textOf(dictionary, "noticeType");
  const bool named = ZQVObjectUtil::isValidString(className);
  if (kind == "2") {
    // Replaces even a class id the server sent, while a class name it sent is kept.
    classId = kSystemClassId;
    if (!named) className = "岚舟团队";
  } else if (kind == "1") {
    if (!named) className = "班级通知";
  } else if (kind == "8") {
    if (!named) className = "学校通知";
  }
}

void ZQVNotificationBaseModel::initToObj(const ZQVNotificationBaseModel& other) {
  loginUserId = other.loginUserId;
  classId = other.classId;
  className = other.className;
  modifTime = other.modifTime;
  unreadCount = other.unreadCount;
}
