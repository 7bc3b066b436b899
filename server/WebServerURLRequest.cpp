#include "server/WebServerURLRequest.h"

#include "server/ServerSettings.h"
#include "sys/Json.h"

std::shared_ptr<WebServerURLRequest> WebServerURLRequest::webServerURLRequestRequestNetWork() {
  return std::make_shared<WebServerURLRequest>();
}

WebServerURLRequest::WebServerURLRequest() : BMNetWorkBase(ServerSettings::defaultApiHost()) {}

void WebServerURLRequest::webServerURLAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationAction(
      std::move(success),
      [error](const sys::Json&, const sys::Error& failure) {
        if (error) error(failure);
      },
      [](const sys::Json&) {}, "/07/1", params, false);
}
