#include "notices/ZQVActivityNotificationDetailViewController.h"

#include "foundation/ZQVBaseModel.h"
#include "sys/Json.h"

namespace {

// A reply field as the models keep it: its text, empty when missing or not a plain value.
std::string text(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}

}  // namespace

std::shared_ptr<ZQVActivityNotificationModel> ZQVActivityNotificationModel::initDictionary(const sys::Json& data) {
  auto model = std::make_shared<ZQVActivityNotificationModel>();
  if (!data.is_object()) return model;
  model->activityId = text(data, "activityId");
  model->title = text(data, "title");
  model->content = text(data, "content");
  return model;
}

void ZQVActivityNotificationDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(activityModel_ && !activityModel_->title.empty() ? activityModel_->title : "活动详情");
  setNavBarBackItem();
}
