/*
 * Fills an activity notice from a reply through a list of key and field pairs, and settles what an
 * absent isShare or an empty keyword means.
 */
#include "notices/ZQVActivityNotificationModel.h"

#include "notices/ZQVNotificationBaseModel.h"
#include "sys/Json.h"

std::shared_ptr<ZQVActivityNotificationModel> ZQVActivityNotificationModel::initDictionary(const sys::Json& data) {
  auto model = std::make_shared<ZQVActivityNotificationModel>();
  struct Key {
    const char* key;
    std::string ZQVActivityNotificationModel::*field;
  };
  using A = ZQVActivityNotificationModel;
  static const Key keys[] = {{"activityId", &A::activityId}, {"name", &A::name},         {"keyword", &A::keyword},
                             {"count", &A::count},           {"display", &A::display},   {"startTime", &A::startTime},
                             {"endTime", &A::endTime},       {"releaseTime", &A::releaseTime}, {"url", &A::url},
                             {"image", &A::image}};
  for (const auto& k : keys) (*model).*k.field = ZQVNotificationBaseModel::textOf(data, k.key);
  // The presence of the key decides, not its value: a null or empty isShare that was sent still
  // sets the optional, so fillUp leaves it alone.
  if (ZQVNotificationBaseModel::hasKey(data, "isShare")) model->isShare = ZQVNotificationBaseModel::textOf(data, "isShare");
  return model;
}

void ZQVActivityNotificationModel::fillUp() {
  if (!isShare) isShare = std::string(1, '1');  // (a literal trips a false -Wrestrict in GCC 12)
}

std::string ZQVActivityNotificationModel::displayTitle() const {
  // Keyword "Art" and name "Fair" give "[Art]Fair"; without the keyword it is just "Fair".
  return keyword.empty() ? name : "[" + keyword + "]" + name;
}
