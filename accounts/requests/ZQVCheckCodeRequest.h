#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Checks an SMS code and registers or binds ("/03/21").
class ZQVCheckCodeRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVCheckCodeRequest> checkCodeRequestNetWork();

  void checkCodeAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
