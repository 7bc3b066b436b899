#pragma once
#include <string>

// One subject a teacher teaches.
struct ZQVTeacherSubjectModel {
  std::string subjectId;
  std::string subjectName;
};
