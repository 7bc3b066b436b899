/*
 * Asks the service for an SMS code with the reply cache off, so an earlier reply never stands in
 * for a new message.
 */
#include "accounts/requests/ZQVGetCodeRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVGetCodeRequest> ZQVGetCodeRequest::getCodeRequestNetWork() { return std::make_shared<ZQVGetCodeRequest>(); }

void ZQVGetCodeRequest::getCodeAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/00/3/0", params, false);
}
