/*
 * Sends a password change by either of two paths, both with the reply cache off and the error
 * closure narrowed to the error alone. The password stored on the device is not touched here.
 */
#include "accounts/requests/ZQVModificationPassWordRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVModificationPassWordRequest> ZQVModificationPassWordRequest::modificationPassWordRequestNetWork() { return std::make_shared<ZQVModificationPassWordRequest>(); }

void ZQVModificationPassWordRequest::modificationPassWordAction(Success success, ErrorOnly error, const sys::Json& params) {
  // The params must suit the SMS code path; those for the old password belong to "/00/5" below.
  operationAction(std::move(success), errorOnly(std::move(error)), noCache(), "/00/4", params, false);
}

void ZQVModificationPassWordRequest::modificationOldPassWordAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationActionCount(std::move(success), errorOnly(std::move(error)), noCache(), "/00/5", params, false);
}
