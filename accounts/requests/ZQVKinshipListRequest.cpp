/*
 * Fetches the relation names with the reply cache off, so they arrive through success alone and
 * the cache closure is never run.
 */
#include "accounts/requests/ZQVKinshipListRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVKinshipListRequest> ZQVKinshipListRequest::kinshipListRequestNetWork() {
  return std::make_shared<ZQVKinshipListRequest>();
}

void ZQVKinshipListRequest::kinshipListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/04/4", params, false);
}
