#pragma once
#include <string>

// One phase of studying (school stage).
struct ZQVPhaseOfStudyingModel {
  std::string phaseId{};
  std::string phaseName{};
};

// Told the phase chosen in the phase chooser.
class ZQVPhaseOfStudyingDelegate {
 public:
  virtual ~ZQVPhaseOfStudyingDelegate() = default;
  virtual void selectPhaseOfStudyingModel(const ZQVPhaseOfStudyingModel& model) {}
};
