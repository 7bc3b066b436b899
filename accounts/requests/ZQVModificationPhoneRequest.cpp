/*
 * Sends the phone change with the reply cache off and passes the error closure on unwrapped, so
 * the caller gets the reply body along with the error.
 */
#include "accounts/requests/ZQVModificationPhoneRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVModificationPhoneRequest> ZQVModificationPhoneRequest::modificationPhoneRequestNetWork() { return std::make_shared<ZQVModificationPhoneRequest>(); }

void ZQVModificationPhoneRequest::modificationPhoneAction(Success success, Failure error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), std::move(error), std::move(cache), "/03/4", params, false);
}
