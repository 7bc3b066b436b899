/*
 * Sends the new name to "/03/7" with the reply cache off; the signed-in user's record is not
 * touched here, so updating it is left to the caller.
 */
#include "accounts/requests/ZQVModificationNameRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVModificationNameRequest> ZQVModificationNameRequest::modificationNameRequestNetWork() { return std::make_shared<ZQVModificationNameRequest>(); }

void ZQVModificationNameRequest::modificationNameAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/7", params, false);
}
