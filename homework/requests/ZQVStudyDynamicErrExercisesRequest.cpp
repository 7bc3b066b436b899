/*
 * Makes the request object and sends its call through the base class's counted send, with a cache
 * closure that does nothing and the final flag off.
 */
#include "homework/requests/ZQVStudyDynamicErrExercisesRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVStudyDynamicErrExercisesRequest> ZQVStudyDynamicErrExercisesRequest::studyDynamicListNetWork() {
  return std::make_shared<ZQVStudyDynamicErrExercisesRequest>();
}

void ZQVStudyDynamicErrExercisesRequest::requestStudyDynamicErrExercisesAction(Success success, Failure error,
                                                                                const sys::Json& params) {
  operationActionCount(std::move(success), std::move(error), [](const sys::Json&) {}, "/001/09/12", params, false);
}
