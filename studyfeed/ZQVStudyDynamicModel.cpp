/*
 * Turns one notice dictionary into a feed item, reading each field through feedText().
 * `loginUserId` and `unreadCount` are not read from the dictionary and stay empty for the caller
 * to fill.
 */
#include "studyfeed/ZQVStudyDynamicModel.h"

#include "foundation/ZQVBaseModel.h"
#include "sys/Json.h"

namespace study_dynamic_model_detail {
std::string feedText(const sys::Json& dictionary, const char* key) {
  // A conversion result that is not a string becomes empty text, because get<std::string>() would
  // throw on it.
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}
}  // namespace study_dynamic_model_detail

std::shared_ptr<ZQVStudyDynamicModel> ZQVStudyDynamicModel::studyDynamicWithDic(const sys::Json& dictionary) {
  using study_dynamic_model_detail::feedText;
  auto item = std::make_shared<ZQVStudyDynamicModel>();
  item->noticeId = feedText(dictionary, "noticeId");
  item->dataServerDomain = feedText(dictionary, "dataServerDomain");
  item->title = feedText(dictionary, "title");
  item->content = feedText(dictionary, "content");
  item->sendTime = feedText(dictionary, "sendTime");
  item->contentId = feedText(dictionary, "contentId");
  item->image = feedText(dictionary, "image");
  return item;
}
