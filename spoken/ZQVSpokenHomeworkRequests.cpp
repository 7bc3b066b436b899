#include "spoken/ZQVSpokenHomeworkRequests.h"

#include "sys/Json.h"

std::shared_ptr<ZQVSpokenHomeworkDetailRequest> ZQVSpokenHomeworkDetailRequest::spokenHomeworkDetailsNetWork() {
  return std::make_shared<ZQVSpokenHomeworkDetailRequest>();
}

void ZQVSpokenHomeworkDetailRequest::spokenHomeworkDetailsAction(Success success, Failure error, Cache cache,
                                                                 const sys::Json& params) {
  operationAction(std::move(success), std::move(error), std::move(cache), "/001/14/1", params, true);
}

std::shared_ptr<ZQVSumbitSpokenHomeWorkRequest> ZQVSumbitSpokenHomeWorkRequest::sumbitSpokenHomeWorkNetWork() {
  return std::make_shared<ZQVSumbitSpokenHomeWorkRequest>();
}

void ZQVSumbitSpokenHomeWorkRequest::sumbitSpokenHomeWorkAction(Success success, Failure error, const sys::Json& params) {
  operationAction(success, std::move(error), success, "/001/14/4", params, false);
}
