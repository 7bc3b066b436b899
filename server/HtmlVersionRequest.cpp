/*
 * Makes the request as a shared object, as the base's shared_from_this needs, and posts uncached
 * to one fixed path.
 */
#include "server/HtmlVersionRequest.h"

#include "sys/Json.h"

std::shared_ptr<HtmlVersionRequest> HtmlVersionRequest::htmlVersionRequestNetWork() {
  return std::make_shared<HtmlVersionRequest>();
}

void HtmlVersionRequest::htmlVersionRequestAction(Success success, ErrorOnly error, const sys::Json& params) {
  postWithoutCache(std::move(success), std::move(error), "/01/1/0", params);
}
