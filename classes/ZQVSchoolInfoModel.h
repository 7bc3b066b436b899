#pragma once
#include <string>

// A school, stored under the area code it was fetched for (`cityId`).
struct ZQVSchoolInfoModel {
  std::string cityId{};
  std::string schoolId{};
  std::string schoolName{};
};

// A grade of the grade table.
struct ZQVGradeModel {
  std::string gradeName{};
  std::string gradeId{};
};
