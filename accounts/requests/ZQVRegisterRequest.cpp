/*
 * Sends the registration params with the reply cache off; making the user's record from the reply
 * is not done here.
 */
#include "accounts/requests/ZQVRegisterRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVRegisterRequest> ZQVRegisterRequest::registerRequestNetWork() { return std::make_shared<ZQVRegisterRequest>(); }

void ZQVRegisterRequest::registerAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationActionCount(std::move(success), errorOnly(std::move(error)), noCache(), "/03/0", params, false);
}
