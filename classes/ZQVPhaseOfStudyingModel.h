#pragma once
#include <string>

// One school stage.
struct ZQVPhaseOfStudyingModel {
  std::string phaseId;
  std::string phaseName;
};

// Told the school stage chosen in the stage chooser.
class ZQVPhaseOfStudyingDelegate {
 public:
  virtual ~ZQVPhaseOfStudyingDelegate() = default;
  virtual void selectPhaseOfStudyingModel(const ZQVPhaseOfStudyingModel& model) {}
};
