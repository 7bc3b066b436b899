/*
 * Makes contact records out of JSON dictionaries or out of another record. The two dictionary
 * makers read their values through textOf and flagOf, which turn an absent or null entry into no
 * value, and end with fillUp, which replaces absent texts by empty ones. Flags are not filled up,
 * so a caller can still tell an unknown flag from a false one.
 */
#include "contacts/ZQVContactsModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace contacts_model_detail {

// A value as text: texts as they are, numbers by their exact digits; nothing for null or a missing key.
std::optional<std::string> textOf(const sys::Json& dictionary, const char* key) {
  auto it = dictionary.find(key);
  if (it == dictionary.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer() || it->is_number_unsigned() || it->is_number_float()) return sys::describe(*it);
  if (it->is_boolean()) return std::string(it->get<bool>() ? "1" : "0");
  return sys::describe(*it);
}

// A number is true unless it is zero, so 2 and 0.5 both give true; a text goes through
// sys::boolValue, and an array or object gives no value.
std::optional<bool> flagOf(const sys::Json& dictionary, const char* key) {
  auto it = dictionary.find(key);
  if (it == dictionary.end() || it->is_null()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) return sys::boolValue(it->get<std::string>());
  return std::nullopt;
}

}  // namespace contacts_model_detail

using contacts_model_detail::flagOf;
using contacts_model_detail::textOf;

ZQVContactsModel ZQVContactsModel::initObject(const ZQVContactsModel* other) {
  if (!other) {
    ZQVContactsModel unset;
    // The members start as empty texts, so each has to be unset by hand; the two flags start
    // unset.
    unset.name = unset.headPic = unset.mobile = unset.subjects = unset.userId = unset.userType = std::nullopt;
    return unset;
  }
  ZQVContactsModel copy = *other;
  copy.fillUp();
  return copy;
}

ZQVContactsModel ZQVContactsModel::initDictionary(const sys::Json& dictionary, const std::string& userType) {
  ZQVContactsModel record;
  // This return comes before the type is set, so the record's userType stays empty even when the
  // caller passed one.
  if (!dictionary.is_object()) return record;
  record.name = textOf(dictionary, "name");
  record.headPic = textOf(dictionary, "headPic");
  record.isAppUser = flagOf(dictionary, "isAppUser");
  record.isHeadMaster = flagOf(dictionary, "isHeadMaster");
  record.mobile = textOf(dictionary, "mobile");
  record.subjects = textOf(dictionary, "subjects");
  record.userId = textOf(dictionary, "userId");
  record.userType = userType;
  record.fillUp();
  return record;
}

ZQVContactsModel ZQVContactsModel::initNoticeDictionary(const sys::Json& dictionary) {
  ZQVContactsModel record;
  if (!dictionary.is_object()) return record;
  record.userId = textOf(dictionary, "sendUserId");
  record.name = textOf(dictionary, "sendUserName");
  record.headPic = textOf(dictionary, "headPic");
  record.userType = textOf(dictionary, "userType");
  record.fillUp();
  return record;
}

void ZQVContactsModel::fillUp() {
  // The loop holds pointers, so the assignment changes the record's own members.
  for (auto* field : {&name, &headPic, &mobile, &subjects, &userId, &userType})
    if (!*field) *field = std::string();
}
