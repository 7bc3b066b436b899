#pragma once
#include <functional>
#include <memory>

#include "server/BMNetWorkBase.h"

// Sets the signed-in teacher's school stage ("/03/12").
class ZQVModifyPhaseStudyingRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVModifyPhaseStudyingRequest> modifyPhaseStudyingRequestNetWork();
  void modifyPhaseStudyingAction(Success success, ErrorOnly error, const sys::Json& params);
};

// The school stages the service knows, id to name ("/03/13").
class ZQVPhaseOfStudyingListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVPhaseOfStudyingListRequest> phaseOfStudyingListRequestNetWork();
  void phaseOfStudyingListAction(Success success, ErrorOnly error);
};
