/*
 * Declares the registration call, which has no cache closure because its reply is never served
 * from store.
 */
#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Registration ("/03/0").
class ZQVRegisterRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVRegisterRequest> registerRequestNetWork();

  void registerAction(Success success, ErrorOnly error, const sys::Json& params);
};
