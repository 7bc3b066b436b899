#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// Asks whether a newer web-page package than the given version exists ("/01/1/0").
class HtmlVersionRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<HtmlVersionRequest> htmlVersionRequestNetWork();
  void htmlVersionRequestAction(Success success, ErrorOnly error, const sys::Json& params);
};
