/*
 * Four account requests that differ mainly in their path and all go out through the base class's
 * operationActionCount. Three of them pass noCache(); the account management one also hands over a
 * cache callback made from its success callback.
 */
#include "accounts/requests/ZQVUserInformationRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVUserInformationRequest> ZQVUserInformationRequest::userInformationRequestNetWork() { return std::make_shared<ZQVUserInformationRequest>(); }

void ZQVUserInformationRequest::userInformation1Action(Success success, ErrorOnly error, const sys::Json& params) {
  operationActionCount(std::move(success), errorOnly(std::move(error)), noCache(), "/04/1", params, false);
}

void ZQVUserInformationRequest::userInformationAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationActionCount(std::move(success), errorOnly(std::move(error)), noCache(), "/04/2", params, false);
}

void ZQVUserInformationRequest::userInformationActionIcon_140(Success success, ErrorOnly error, const sys::Json& params) {
  operationActionCount(std::move(success), errorOnly(std::move(error)), noCache(), "/04/1", params, false);
}

void ZQVUserInformationRequest::userAccountnumberManageAction(Success success, ErrorOnly error, const sys::Json& params) {
  // Must stay a statement of its own before the call: success is moved away there, and the order
  // in which a call's arguments are evaluated is not fixed.
  Cache cached = successFirst(success);
  operationActionCount(std::move(success), errorOnly(std::move(error)), std::move(cached), "/04/6", params, true);
}
