/*
 * Turns service dictionaries into colleague models, and models back into the rows that the list
 * shows. Reading goes through textOf, so a value that does not convert to text becomes empty text.
 * Writing builds one row per model and leaves the grouping into sections to nameSortWithMembers.
 */
#include "contacts/screens/ZQVColleagueModel.h"

#include <mutex>
#include <utility>

#include "groups/ZQVChatGroupMembersModel.h"
#include "sys/Json.h"

namespace colleague_model_detail {

std::string textOf(const sys::Json& dictionary, const char* key) {
  sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

std::mutex& classLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace colleague_model_detail

std::shared_ptr<ZQVColleagueModel> ZQVColleagueModel::initWithColleagueDic(const sys::Json& dictionary) {
  using colleague_model_detail::textOf;
  if (!dictionary.is_object()) return nullptr;
  auto model = std::make_shared<ZQVColleagueModel>();
  model->userId = textOf(dictionary, "userId");
  model->userType = textOf(dictionary, "userType");
  model->sex = textOf(dictionary, "sex");
  model->realName = textOf(dictionary, "realName");
  model->mobile = textOf(dictionary, "mobile");
  model->avatar = textOf(dictionary, "avatar");
  model->isImUser = textOf(dictionary, "isImUser");
  if (model->realName.empty()) model->realName = kNoName;
  return model;
}

std::shared_ptr<ZQVColleagueModel> ZQVColleagueModel::colleagueWithDic(const sys::Json& dictionary) {
  // An empty dictionary is refused here, while initWithColleagueDic accepts it and gives a model
  // with only the placeholder name.
  if (!dictionary.is_object() || dictionary.empty()) return nullptr;
  return initWithColleagueDic(dictionary);
}

std::optional<ZQVColleagues> ZQVColleagueModel::colleagueListWithArray(const sys::Json& array) {
  if (!array.is_array() || array.empty()) return std::nullopt;
  std::lock_guard lock(colleague_model_detail::classLock());
  ZQVColleagues colleagues;
  for (const auto& element : array) {
    if (auto model = colleagueWithDic(element)) colleagues.push_back(std::move(model));
  }
  // An array whose elements all fail gives an empty list, not nullopt; nullopt is kept for a
  // missing or empty array.
  return colleagues;
}

sys::Json ZQVColleagueModel::rowDictionary() const {
  // Two keys differ from the fields: realName goes out as "name" and avatar as "headPic", the keys
  // the cell reads.
  return sys::Json{{"userId", userId}, {"userType", userType}, {"sex", sex},          {"name", realName},
                   {"mobile", mobile}, {"headPic", avatar},    {"isImUser", isImUser}};
}

std::optional<sys::Json> ZQVColleagueModel::colleagueListWithColleagues(const ZQVColleagues& colleagues) {
  if (colleagues.empty()) return std::nullopt;
  sys::Json rows = sys::Json::array();
  for (const auto& colleague : colleagues) {
    if (colleague) rows.push_back(colleague->rowDictionary());
  }
  return ZQVChatGroupMembersModel::nameSortWithMembers(std::move(rows));
}
