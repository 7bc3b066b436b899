#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// A user found by an account look-up: a teacher ("T") or a student, with the school.
class ZQVChildsModel {
 public:
  // Reads the texts of one reply object; a missing key leaves its text empty.
  static std::shared_ptr<ZQVChildsModel> initDictionary(const sys::Json& dictionary);

  std::string userId;
  std::string headPicURL;
  std::string userType;
  std::string realName;
  std::string schoolName;
};
