#pragma once
#include <optional>
#include <string>

#include "accounts/KnownText.h"

#include "sys/JsonFwd.h"

// One subject a teacher teaches, or one subject of a class.
struct ZQVTeacherSubjectModel {
  std::string subjectId{};
  KnownText subjectName{};
  std::optional<std::string> status{};  // kept as the server sends it; nothing reads it

  // The dictionary is not read: the result is always an empty subject filled up.
  static ZQVTeacherSubjectModel initDictionary(const sys::Json& dictionary);
  // An unset name becomes "0"; one given, the empty name included, stays.
  void fillUp();
};
