#include "children/ZQVChildsModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace {
std::string textOf(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : sys::describe(*it);
}
}  // namespace

std::shared_ptr<ZQVChildsModel> ZQVChildsModel::initDictionary(const sys::Json& dictionary) {
  auto model = std::make_shared<ZQVChildsModel>();
  model->userId = textOf(dictionary, "userId");
  model->headPicURL = textOf(dictionary, "headPicURL");
  model->userType = textOf(dictionary, "userType");
  model->realName = textOf(dictionary, "realName");
  model->schoolName = textOf(dictionary, "schoolName");
  return model;
}
