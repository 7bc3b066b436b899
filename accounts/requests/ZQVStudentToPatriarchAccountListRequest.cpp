/*
 * Fetches the student's parent accounts with the reply cache off, so success gets the list as the
 * service has it now, and failures bring the error alone.
 */
#include "accounts/requests/ZQVStudentToPatriarchAccountListRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVStudentToPatriarchAccountListRequest> ZQVStudentToPatriarchAccountListRequest::studentToPatriarchAccountListRequestNetWork() { return std::make_shared<ZQVStudentToPatriarchAccountListRequest>(); }

void ZQVStudentToPatriarchAccountListRequest::studentToPatriarchAccountListAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), noCache(), "/03/17", params, false);
}
