/*
 * Builds notices from server dictionaries and makes copies of them, including two forms that carry
 * a numeric time stamp. A server dictionary passes through the base reading, then this class's own
 * keys, then the defaults, in that order. The time-stamped forms start from a finished notice and
 * derive their stamp from its send time.
 */
#include "notices/ZQVNotificationModel.h"

#include <cmath>
#include <vector>

#include "accounts/ZQVClassInfoModel.h"
#include "server/ZQVCacheTime.h"
#include "sys/Json.h"

namespace notification_model_detail {

// Empty parts keep their place: "5", "" and "7" give "5,,7". This is what keeps the ids, codes and
// names of the same class at the same position.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
  return out;
}

// A time that cannot be parsed counts as 0. Otherwise the seconds are scaled and cut toward zero,
// so 12.3456 seconds give 12345.
std::int64_t millisecondsOf(const std::string& sendTime) {
  const double seconds = ZQVCacheTime::dateFromString(sendTime).value_or(0.0);
  return static_cast<std::int64_t>(std::trunc(seconds * 1000.0));
}

}  // namespace notification_model_detail

std::shared_ptr<ZQVNotificationModel> ZQVNotificationModel::initDictionary(const sys::Json& dictionary) {
  auto notice = std::make_shared<ZQVNotificationModel>();
  // The class name in the call is needed: the static initDictionary here hides the base member of
  // that name.
  notice->ZQVNotificationBaseModel::initDictionary(dictionary);
  notice->readDictionary(dictionary);
  // Runs after the keys are read, so a default goes only into a field the server left empty.
  notice->fillUp();
  return notice;
}

void ZQVNotificationModel::readDictionary(const sys::Json& dictionary) {
  struct Key {
    const char* key;
    std::string ZQVNotificationModel::*field;
  };
  // Some server names differ from the fields they fill: "noticeId" goes to notieId, "noticeType"
  // to pushType and "image" to imageUrl.
  static const Key keys[] = {
      {"noticeId", &ZQVNotificationModel::notieId},       {"sendUserId", &ZQVNotificationModel::sendUserId},
      {"sendRealName", &ZQVNotificationModel::sendRealName}, {"sendAvatar", &ZQVNotificationModel::sendAvatar},
      {"noticeType", &ZQVNotificationModel::pushType},    {"title", &ZQVNotificationModel::title},
      {"content", &ZQVNotificationModel::content},        {"contentId", &ZQVNotificationModel::contentId},
      {"sendTime", &ZQVNotificationModel::sendTime},      {"rUserId", &ZQVNotificationModel::rUserId},
      {"status", &ZQVNotificationModel::status},          {"tag", &ZQVNotificationModel::tag},
      {"image", &ZQVNotificationModel::imageUrl},         {"imageThumb", &ZQVNotificationModel::imageThumb},
      {"receiveUserName", &ZQVNotificationModel::receiveUserName},
  };
  for (const auto& k : keys) {
    // An absent key leaves the field untouched, while a key present with null sets it to "".
    if (hasKey(dictionary, k.key)) this->*k.field = textOf(dictionary, k.key);
  }
  if (!hasKey(dictionary, "classes")) return;
  std::vector<std::string> ids, codes, names;
  const sys::Json& classes = dictionary["classes"];
  if (classes.is_array()) {
    for (const auto& element : classes) {
      // Elements that are not objects are skipped in all three lists at once, so the positions
      // still agree. When "classes" is present but not an array, the three joined texts become
      // empty.
      if (!element.is_object()) continue;
      auto info = ZQVClassInfoModel::initDictionary(element);
      ids.push_back(info->classId);
      codes.push_back(info->classCode);
      names.push_back(info->className);
    }
  }
  objectIds = notification_model_detail::joined(ids);
  objectCodes = notification_model_detail::joined(codes);
  objectNames = notification_model_detail::joined(names);
}

void ZQVNotificationModel::fillUp() {
  ZQVNotificationBaseModel::fillUp();
  // An empty applyStatus, whether absent or sent empty, becomes "0", undecided. A decision already
  // set is kept.
  if (applyStatus.empty()) applyStatus = "0";
}

void ZQVNotificationModel::copyFrom(const ZQVNotificationModel& other) { *this = other; }

std::shared_ptr<ZQVNotificationModel> ZQVNotificationModel::initToObj(const ZQVNotificationModel& other) {
  auto copy = std::make_shared<ZQVNotificationModel>();
  copy->copyFrom(other);
  return copy;
}

std::shared_ptr<ZQVNotificationChatModel> ZQVNotificationChatModel::initWithNotificationModel(
    const ZQVNotificationModel& notice) {
  auto model = std::make_shared<ZQVNotificationChatModel>();
  // Copies only the ZQVNotificationModel part. The stamp belongs to the derived class and has to
  // be set separately.
  model->copyFrom(notice);
  model->timestamp = notification_model_detail::millisecondsOf(notice.sendTime);
  return model;
}

std::shared_ptr<ZQVClassNotificationChatModel> ZQVClassNotificationChatModel::initWithNotificationModel(
    const ZQVNotificationModel& notice) {
  auto model = std::make_shared<ZQVClassNotificationChatModel>();
  model->copyFrom(notice);
  model->timestamp = notification_model_detail::millisecondsOf(notice.sendTime);
  return model;
}
