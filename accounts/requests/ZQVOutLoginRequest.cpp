/*
 * Only tells the service about the sign-out; clearing the stored user data and the record is the
 * work of ZQVUserInformation::outLogin.
 */
#include "accounts/requests/ZQVOutLoginRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVOutLoginRequest> ZQVOutLoginRequest::outLoginRequestNetWork() { return std::make_shared<ZQVOutLoginRequest>(); }

void ZQVOutLoginRequest::outLoginAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationActionCount(std::move(success), errorOnly(std::move(error)), noCache(), "/001/01/2", params, false);
}
