#include "spoken/ZQVSpokenHomeWorkModel.h"

#include "sys/Text.h"

std::shared_ptr<ZQVSpokenHomeWorkModel> ZQVSpokenHomeWorkModel::initWithDictionary(const sys::Json& dictionary) {
  auto record = std::make_shared<ZQVSpokenHomeWorkModel>();
  if (!dictionary.is_object()) return record;
  record->dictionary = dictionary;
  auto text = [&](const char* key) {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return std::string();
    return it->is_string() ? it->get<std::string>() : sys::describe(*it);
  };
  record->homeworkId = text("homeworkId");
  record->homeworkName = text("homeworkName");
  return record;
}
