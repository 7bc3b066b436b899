/*
 * Passes the code check to the engine with the reply cache off, so the answer comes through
 * success or error and the cache closure never runs.
 */
#include "accounts/requests/ZQVCheckCodeRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVCheckCodeRequest> ZQVCheckCodeRequest::checkCodeRequestNetWork() { return std::make_shared<ZQVCheckCodeRequest>(); }

void ZQVCheckCodeRequest::checkCodeAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/21", params, false);
}
