#pragma once
#include <optional>
#include <string>

#include "sys/JsonFwd.h"

// One contact person: name, avatar, mobile, subjects, user id and type, and whether the person
// uses the app or heads the class. Texts are never missing once a record is made (an empty text
// stands for a missing value), except in a copy of nothing; the two flags stay missing when the
// source has no value for them.
struct ZQVContactsModel {
  std::optional<std::string> name = std::string();
  std::optional<std::string> headPic = std::string();
  std::optional<bool> isAppUser;
  std::optional<bool> isHeadMaster;
  std::optional<std::string> mobile = std::string();
  std::optional<std::string> subjects = std::string();
  std::optional<std::string> userId = std::string();
  std::optional<std::string> userType = std::string();

  // A copy of `other`, filled up; a copy of nothing has every field unset.
  static ZQVContactsModel initObject(const ZQVContactsModel* other);
  // A class member of a reply: "name", "headPic", "isAppUser", "isHeadMaster", "mobile",
  // "subjects", and "userId" (a number or a text) kept as its exact decimal text; the type comes
  // from `userType`, never from the dictionary. Anything but a dictionary gives the empty record.
  static ZQVContactsModel initDictionary(const sys::Json& dictionary, const std::string& userType);
  // The sender of a notice: "sendUserId", "sendUserName", "headPic", "userType".
  static ZQVContactsModel initNoticeDictionary(const sys::Json& dictionary);
  // Missing texts become empty; the flags are left as they are.
  void fillUp();
};
