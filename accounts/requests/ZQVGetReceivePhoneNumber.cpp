/*
 * Looks up the bound phone without the reply cache and passes the error closure on unwrapped, so
 * it gets the reply body as well as the error.
 */
#include "accounts/requests/ZQVGetReceivePhoneNumber.h"

#include "sys/Json.h"

std::shared_ptr<ZQVGetReceivePhoneNumber> ZQVGetReceivePhoneNumber::getReceivePhoneNumberNetWork() { return std::make_shared<ZQVGetReceivePhoneNumber>(); }

void ZQVGetReceivePhoneNumber::getReceivePhoneNumberAction(Success success, Failure error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), std::move(error), std::move(cache), "/03/18", params, false);
}
