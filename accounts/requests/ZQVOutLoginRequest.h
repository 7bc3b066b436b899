#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Tells the service that the user signed out on this device ("/001/01/2").
class ZQVOutLoginRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVOutLoginRequest> outLoginRequestNetWork();

  void outLoginAction(Success success, ErrorOnly error, const sys::Json& params);
};
