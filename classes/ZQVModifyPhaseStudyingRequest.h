#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// Sets the signed-in teacher's phase of studying ("/03/12", {"userId", "schoolStage"}).
class ZQVModifyPhaseStudyingRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVModifyPhaseStudyingRequest> modifyPhaseStudyingRequestNetWork();
  void modifyPhaseStudyingAction(Success success, ErrorOnly error, const sys::Json& params);
};

// Phase id -> name ("/03/13"), reply cache on.
class ZQVPhaseStudyingListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVPhaseStudyingListRequest> phaseStudyingListRequestNetWork();
  void phaseStudyingListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
