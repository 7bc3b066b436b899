#pragma once
#include <memory>
#include <string>

#include "sys/Json.h"

// One spoken-English homework as the detail reply ("/001/14/1") describes it. For now it keeps the
// reply's "data" as it came and its id and name; the reading lists read from `dictionary`.
class ZQVSpokenHomeWorkModel {
 public:
  static std::shared_ptr<ZQVSpokenHomeWorkModel> initWithDictionary(const sys::Json& dictionary);

  std::string homeworkId;
  std::string homeworkName;
  sys::Json dictionary = sys::Json::object();  // the "data" object, or empty when it was not one
};
