/*
 * Fetches a captcha with the reply cache off, because a stored picture would be an old one; the
 * closure passed as cache never runs.
 */
#include "accounts/requests/ZQVGetImageCodeRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVGetImageCodeRequest> ZQVGetImageCodeRequest::getImageCodeRequestNetWork() { return std::make_shared<ZQVGetImageCodeRequest>(); }

void ZQVGetImageCodeRequest::getImageCodeAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/00/110", params, false);
}
