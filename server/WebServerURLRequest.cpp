/*
 * Binds a request to the default API host at construction and posts the caller's parameters to one
 * fixed path, handing both callbacks on to the base class.
 */
#include "server/WebServerURLRequest.h"

#include "server/ServerSettings.h"
#include "sys/Json.h"

std::shared_ptr<WebServerURLRequest> WebServerURLRequest::webServerURLRequestRequestNetWork() {
  return std::make_shared<WebServerURLRequest>();
}

WebServerURLRequest::WebServerURLRequest() : BMNetWorkBase(ServerSettings::defaultApiHost()) {}

void WebServerURLRequest::webServerURLAction(Success success, ErrorOnly error, const sys::Json& params) {
  postWithoutCache(std::move(success), std::move(error), "/07/1", params);
}
