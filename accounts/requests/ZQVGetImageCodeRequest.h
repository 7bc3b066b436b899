/*
 * Declares the captcha call, whose error closure gets the error alone, without the reply body.
 */
#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// A new picture captcha ("/00/110").
class ZQVGetImageCodeRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVGetImageCodeRequest> getImageCodeRequestNetWork();

  void getImageCodeAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
