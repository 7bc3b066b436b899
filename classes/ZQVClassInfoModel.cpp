/*
 * Turns one JSON object of a reply into a class with text fields and a list of subjects.
 */
#include "classes/ZQVClassInfoModel.h"

#include "foundation/ZQVBaseModel.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {
// Converts a value that is not a string with sys::describe, so that each field ends up as text
// whatever JSON type the server sent.
std::string text(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : sys::describe(value);
}
}  // namespace

ZQVClassInfoModel::ZQVClassInfoModel(const sys::Json& dictionary)
    : classId(text(dictionary, "classId")),
      className(text(dictionary, "className")),
      classCode(text(dictionary, "classCode")),
      schoolId(text(dictionary, "schoolId")),
      schoolName(text(dictionary, "schoolName")) {
  const sys::Json subjectMap = ZQVBaseModel::convertToDictionary(dictionary, "subjects");
  // Without a subjects map the list stays empty and the text fields keep their values.
  if (!subjectMap.is_object()) return;
  for (const auto& [id, name] : subjectMap.items()) {
    subjects.push_back({id, name.is_string() ? name.get<std::string>() : sys::describe(name)});
  }
}

std::shared_ptr<ZQVClassInfoModel> ZQVClassInfoModel::initDictionary(const sys::Json& dictionary) {
  return std::make_shared<ZQVClassInfoModel>(dictionary);
}
