#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// Asks the service's default host which API host to use ("/07/1"), whatever the settings store holds.
class WebServerURLRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<WebServerURLRequest> webServerURLRequestRequestNetWork();
  WebServerURLRequest();

  void webServerURLAction(Success success, ErrorOnly error, const sys::Json& params);
};
