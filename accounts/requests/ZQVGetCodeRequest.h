#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Sends an SMS code to a phone ("/00/3/0").
class ZQVGetCodeRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVGetCodeRequest> getCodeRequestNetWork();

  void getCodeAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
