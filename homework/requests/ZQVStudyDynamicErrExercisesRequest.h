#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// "/001/09/12": a teacher's spoken explanation of one wrong exercise of a child. Sent up to three
// times without the reply cache; only the third failure reaches the error closure. The reply's
// "data" holds "isRevised", "audioPath" and "audioLength" (milliseconds).
class ZQVStudyDynamicErrExercisesRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVStudyDynamicErrExercisesRequest> studyDynamicListNetWork();
  void requestStudyDynamicErrExercisesAction(Success success, Failure error, const sys::Json& params);
};
