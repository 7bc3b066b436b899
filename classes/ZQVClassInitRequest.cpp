/*
 * Two thin requests that forward their callbacks to operationAction, each with its own path and
 * cache flag.
 */
#include "classes/ZQVClassInitRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVClassInitRequest> ZQVClassInitRequest::classInitRequestNetWork() {
  return std::make_shared<ZQVClassInitRequest>();
}

void ZQVClassInitRequest::classInitAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/001/04/10", params, false);
}

std::shared_ptr<ZQVSubjectListRequest> ZQVSubjectListRequest::subjectListRequestNetWork() {
  return std::make_shared<ZQVSubjectListRequest>();
}

// The final true turns the reply cache on for this list; classInitAction passes false because its
// call sets something up on the service.
void ZQVSubjectListRequest::subjectListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/05/5", params, true);
}
