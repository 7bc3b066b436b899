/*
 * Each action pairs its path with a flag saying whether the reply may be kept and passes both to
 * one private helper, which starts the transfer through the base class's operationAction.
 */
#include "english/ZQVHomeWorkVerboRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVHomeWorkVerboRequest> ZQVHomeWorkVerboRequest::homeworkVerboNetWork() {
  return std::make_shared<ZQVHomeWorkVerboRequest>();
}

void ZQVHomeWorkVerboRequest::send(Success success, Failure error, const char* path, const sys::Json& params,
                                   bool useCache) {
  // The third callback is empty, so whatever operationAction reports through it is dropped.
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, path, params, useCache);
}

void ZQVHomeWorkVerboRequest::verBoTeachingMaterialAction(Success success, Failure error, const sys::Json& params) {
  send(std::move(success), std::move(error), "/001/16/3", params, true);
}

void ZQVHomeWorkVerboRequest::verBoStrengthenListAction(Success success, Failure error, const sys::Json& params) {
  send(std::move(success), std::move(error), "/001/16/5", params, true);
}

void ZQVHomeWorkVerboRequest::verBoUnitListAction(Success success, Failure error, const sys::Json& params) {
  send(std::move(success), std::move(error), "/001/16/4", params, true);
}

void ZQVHomeWorkVerboRequest::verBoIntegralRuleAction(Success success, Failure error, const sys::Json& params) {
  send(std::move(success), std::move(error), "/001/16/2", params, true);
}

void ZQVHomeWorkVerboRequest::verBoGetGiftBagAction(Success success, Failure error, const sys::Json& params) {
  // With true here, the reply to an earlier claim could stand in after a failed transfer and pass
  // for the answer to this one.
  send(std::move(success), std::move(error), "/001/16/6", params, false);
}
