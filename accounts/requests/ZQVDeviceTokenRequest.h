#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Registers the push device token for the signed-in user ("/001/01/1").
class ZQVDeviceTokenRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVDeviceTokenRequest> deviceTokenNetWork();

  void deviceTokenAction(Success success, ErrorOnly error, const sys::Json& params);
};
