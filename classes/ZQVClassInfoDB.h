#pragma once
#include <functional>
#include <optional>
#include <string>

#include "classes/ZQVPhaseOfStudyingModel.h"

// The reference tables of classes, subjects, school stages and grades. Each create() makes its
// table when it is missing and answers whether it did.
class ZQVClassInfoDB {
 public:
  static bool create();
};

class ZQVSubjectInfoDB {
 public:
  static bool create();
};

class ZQVPhaseOfStudyingDB {
 public:
  static bool create();
  // The stored stage with that id. When none is stored, the id is not empty and `loadBlock` is
  // given, the table is refreshed from the service and `loadBlock` runs on the main loop once the
  // stages are stored (a failed refresh runs nothing).
  static std::optional<ZQVPhaseOfStudyingModel> getItem(const std::string& phaseId, std::function<void()> loadBlock);
};

class ZQVGradeDB {
 public:
  static bool create();
};
