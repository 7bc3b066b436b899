/*
 * Turns looked-up reply values into JSON values for the models, giving an empty default when a key
 * is absent. The overloads taking a key find the value through lookUp and pass it to the pointer
 * overloads.
 */
#include "foundation/ZQVBaseModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace {
// The result points into the dictionary, so it is good only while that lives unchanged; the
// converters copy from it at once.
const sys::Json* lookUp(const sys::Json& dictionary, std::string_view key) {
  if (!dictionary.is_object()) return nullptr;
  auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : &*it;
}
}  // namespace

sys::Json ZQVBaseModel::convertToString(const sys::Json* value) {
  if (!value) return "";
  // Booleans become text too; null, arrays and objects fall through unchanged.
  if (value->is_string() || value->is_number() || value->is_boolean()) return sys::describe(*value);
  return *value;
}

sys::Json ZQVBaseModel::convertToArray(const sys::Json* value) {
  if (!value) return sys::Json::array();
  return *value;
}

sys::Json ZQVBaseModel::convertToDictionary(const sys::Json* value) {
  if (!value) return sys::Json::object();
  return *value;
}

sys::Json ZQVBaseModel::convertToString(const sys::Json& dictionary, std::string_view key) {
  return convertToString(lookUp(dictionary, key));
}
sys::Json ZQVBaseModel::convertToArray(const sys::Json& dictionary, std::string_view key) {
  return convertToArray(lookUp(dictionary, key));
}
sys::Json ZQVBaseModel::convertToDictionary(const sys::Json& dictionary, std::string_view key) {
  return convertToDictionary(lookUp(dictionary, key));
}
