/*
 * Sends the learning events request through the shared network base, one new request object per
 * call of the factory.
 */
#include "english/ZQVAutoLearingModuleListRequest.h"

std::shared_ptr<ZQVAutoLearingModuleListRequest> ZQVAutoLearingModuleListRequest::autoLearningModuleListNetWork() {
  return std::make_shared<ZQVAutoLearingModuleListRequest>();
}

void ZQVAutoLearingModuleListRequest::requestAutoLearingModuleListAction(Success success, ErrorOnly error,
                                                                         const sys::Json& params) {
  // The error handler is first adapted by errorOnly to the form the base call takes.
  operationActionCount(std::move(success), errorOnly(std::move(error)), nullptr, "/001/16/1", params, false);
}
