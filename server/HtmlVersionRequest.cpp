#include "server/HtmlVersionRequest.h"

#include "sys/Json.h"

std::shared_ptr<HtmlVersionRequest> HtmlVersionRequest::htmlVersionRequestNetWork() {
  return std::make_shared<HtmlVersionRequest>();
}

void HtmlVersionRequest::htmlVersionRequestAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationAction(
      std::move(success),
      [error](const sys::Json&, const sys::Error& failure) {
        if (error) error(failure);
      },
      [](const sys::Json&) {}, "/01/1/0", params, false);
}
