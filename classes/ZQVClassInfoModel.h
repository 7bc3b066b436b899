#pragma once
#include <memory>
#include <string>
#include <vector>

#include "classes/ZQVTeacherSubjectModel.h"
#include "sys/JsonFwd.h"

// A class as the server describes it.
class ZQVClassInfoModel {
 public:
  ZQVClassInfoModel() = default;
  // Reads the class from one object of a reply; missing keys leave empty texts.
  explicit ZQVClassInfoModel(const sys::Json& dictionary);
  static std::shared_ptr<ZQVClassInfoModel> initDictionary(const sys::Json& dictionary);

  std::string classId;
  std::string className;
  std::string classCode;
  std::string schoolId;
  std::string schoolName;
  std::vector<ZQVTeacherSubjectModel> subjects;
};
