/*
 * Sends the push token registration with the reply cache off, so a stored reply cannot pass for a
 * registration that the service has just accepted.
 */
#include "accounts/requests/ZQVDeviceTokenRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVDeviceTokenRequest> ZQVDeviceTokenRequest::deviceTokenNetWork() { return std::make_shared<ZQVDeviceTokenRequest>(); }

void ZQVDeviceTokenRequest::deviceTokenAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationActionCount(std::move(success), errorOnly(std::move(error)), noCache(), "/001/01/1", params, false);
}
