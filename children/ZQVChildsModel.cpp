/*
 * Reads server JSON into child and guardian models. The single-object readers take their fields
 * through textOf(), so a missing or null key becomes an empty string instead of an error, and the
 * list readers call them once per item. The two list readers differ on empty input: children give
 * no list at all, guardians an empty one.
 */
#include "children/ZQVChildsModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace childs_model_detail {
// Accepts any JSON value as `object`; one that isn't an object reads as having no keys. A value
// that isn't a string, such as a number, is turned into text by sys::describe().
std::string textOf(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : sys::describe(*it);
}
}  // namespace childs_model_detail

// Returns a model even when the dictionary is null or not an object, with its fields left empty.
// className is not read here.
std::shared_ptr<ZQVChildsModel> ZQVChildsModel::initDictionary(const sys::Json& dictionary) {
  using childs_model_detail::textOf;
  auto model = std::make_shared<ZQVChildsModel>();
  model->userId = textOf(dictionary, "userId");
  model->headPicURL = textOf(dictionary, "headPicURL");
  model->userType = textOf(dictionary, "userType");
  model->realName = textOf(dictionary, "realName");
  model->schoolName = textOf(dictionary, "schoolName");
  return model;
}

// Here the picture's key is "headPic", not "headPicURL" as in initDictionary(), and userId stays
// empty. Only JSON null gives a null pointer; another non-object gives an empty model.
std::shared_ptr<ZQVChildsModel> ZQVChildsModel::childWithChildsArray(const sys::Json& dictionary) {
  using childs_model_detail::textOf;
  if (dictionary.is_null()) return nullptr;
  auto model = std::make_shared<ZQVChildsModel>();
  model->className = textOf(dictionary, "className");
  model->headPicURL = textOf(dictionary, "headPic");
  model->realName = textOf(dictionary, "realName");
  model->schoolName = textOf(dictionary, "schoolName");
  model->userType = textOf(dictionary, "userType");
  return model;
}

std::optional<std::vector<std::shared_ptr<ZQVChildsModel>>> ZQVChildsModel::childsModelWithArray(
    const sys::Json& array) {
  if (!array.is_array() || array.empty()) return std::nullopt;
  std::vector<std::shared_ptr<ZQVChildsModel>> children;
  // A null item adds a null pointer, so positions match the array: [a, null, b] gives three
  // entries with the middle one null. Check entries before using them.
  for (const auto& item : array) children.push_back(childWithChildsArray(item));
  return children;
}

std::shared_ptr<ZQVGuardInformation> ZQVGuardInformation::initWithDic(const sys::Json& dictionary) {
  using childs_model_detail::textOf;
  auto guard = std::make_shared<ZQVGuardInformation>();
  guard->genearchName = textOf(dictionary, "genearchName");
  // Going through text first lets the server send the number either as 1 or as "1"; guId below is
  // read the same way.
  guard->ismain = sys::intValue(textOf(dictionary, "ismain"));
  guard->mobile = textOf(dictionary, "mobile");
  guard->myRelation = textOf(dictionary, "relation");
  guard->guId = sys::integerValue(textOf(dictionary, "guId"));
  return guard;
}

std::vector<std::shared_ptr<ZQVGuardInformation>> ZQVGuardInformation::getListArray(const sys::Json& array) {
  std::vector<std::shared_ptr<ZQVGuardInformation>> guards;
  // Anything but an array gives an empty list, and the entries are never null because
  // initWithDic() always makes a guardian.
  if (!array.is_array()) return guards;
  for (const auto& item : array) guards.push_back(initWithDic(item));
  return guards;
}
