/*
 * Sends the scanned code's params to "/00/15" with the reply cache off, so an earlier sign-in's
 * reply is never reused.
 */
#include "accounts/requests/ZQVQRCodeRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVQRCodeRequest> ZQVQRCodeRequest::qrcodeRequestNetWork() { return std::make_shared<ZQVQRCodeRequest>(); }

void ZQVQRCodeRequest::qrcodeAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), noCache(), "/00/15", params, false);
}
