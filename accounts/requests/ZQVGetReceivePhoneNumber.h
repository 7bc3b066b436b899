/*
 * Declares the bound-phone lookup, whose error closure has the two-argument Failure shape, not the
 * error-only one.
 */
#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// The phone bound to an account ("/03/18").
class ZQVGetReceivePhoneNumber : public AccountRequest {
 public:
  static std::shared_ptr<ZQVGetReceivePhoneNumber> getReceivePhoneNumberNetWork();

  void getReceivePhoneNumberAction(Success success, Failure error, Cache cache, const sys::Json& params);
};
