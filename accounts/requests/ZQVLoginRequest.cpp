/*
 * Sends both kinds of sign-in with the reply cache off. The error closure goes through unwrapped,
 * so a caller can read the reply body that came with a failed sign-in.
 */
#include "accounts/requests/ZQVLoginRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVLoginRequest> ZQVLoginRequest::loginRequestNetWork() { return std::make_shared<ZQVLoginRequest>(); }

void ZQVLoginRequest::loginAction(Success success, Failure error, const sys::Json& params) {
  operationActionCount(std::move(success), std::move(error), noCache(), "/00/1", params, false);
}

void ZQVLoginRequest::loginSocialAction(Success success, Failure error, const sys::Json& params) {
  operationActionCount(std::move(success), std::move(error), noCache(), "/00/1/0", params, false);
}
