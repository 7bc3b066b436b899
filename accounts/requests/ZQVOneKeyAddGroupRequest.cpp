/*
 * Sends the group join with the reply cache off. The class derives straight from the engine, so it
 * builds its own error and cache closures in place.
 */
#include "accounts/requests/ZQVOneKeyAddGroupRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVOneKeyAddGroupRequest> ZQVOneKeyAddGroupRequest::oneKeyAddGroupRequestNetWork() {
  return std::make_shared<ZQVOneKeyAddGroupRequest>();
}

void ZQVOneKeyAddGroupRequest::oneKeyAddGroupAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationAction(
      std::move(success),
      [error = std::move(error)](const sys::Json&, const sys::Error& failure) {
        // The reply body is dropped here, and a caller that passes no error closure is allowed
        // for.
        if (error) error(failure);
      },
      [](const sys::Json&) {}, "/001/03/10", params, false);
}
