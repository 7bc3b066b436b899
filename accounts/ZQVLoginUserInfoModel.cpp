#include "accounts/ZQVLoginUserInfoModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace {
std::string text(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : sys::describe(value);
}
}  // namespace

ZQVLoginUserInfoModel::ZQVLoginUserInfoModel(const sys::Json& dictionary)
    : userId(text(dictionary, "userId")), avatar(text(dictionary, "avatar")), passwd(text(dictionary, "password")) {
  const sys::Json ages = ZQVBaseModel::convertToArray(dictionary, "ages");
  if (ages.is_array()) {
    for (const auto& age : ages) userages += (userages.empty() ? "" : ",") + sys::describe(age);
  }
}
