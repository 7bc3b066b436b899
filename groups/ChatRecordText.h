#pragma once
// A text field of a group or member record from the service: missing or odd values read as "".
#include <string>

#include "foundation/ZQVBaseModel.h"
#include "sys/Json.h"

inline std::string chatRecordText(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}
