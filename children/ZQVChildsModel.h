#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

// A child summary as an account list shows it, or a user found by an account look-up (a teacher
// "T" or a student, with the school).
class ZQVChildsModel {
 public:
  // The look-up's reader: "userId", "headPicURL", "userType", "realName", "schoolName".
  static std::shared_ptr<ZQVChildsModel> initDictionary(const sys::Json& dictionary);
  // A child summary: "className", "headPic" (into headPicURL), "realName", "schoolName",
  // "userType"; nothing for a missing dictionary.
  static std::shared_ptr<ZQVChildsModel> childWithChildsArray(const sys::Json& dictionary);
  // Nothing for an empty list; otherwise one summary per dictionary, in order.
  static std::optional<std::vector<std::shared_ptr<ZQVChildsModel>>> childsModelWithArray(const sys::Json& array);

  std::string className;
  std::string headPicURL;
  std::string realName;
  std::string schoolName;
  std::string userType;
  std::string userId;
};

// A guardian of a child.
class ZQVGuardInformation {
 public:
  static std::shared_ptr<ZQVGuardInformation> initWithDic(const sys::Json& dictionary);
  static std::vector<std::shared_ptr<ZQVGuardInformation>> getListArray(const sys::Json& array);

  std::string genearchName;
  std::int32_t ismain = 0;
  std::string mobile;
  std::string myRelation;
  std::int64_t guId = 0;
};
