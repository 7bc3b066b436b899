#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Sign-in with an account and password ("/00/1") or a social account ("/00/1/0").
class ZQVLoginRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVLoginRequest> loginRequestNetWork();

  void loginAction(Success success, Failure error, const sys::Json& params);
  void loginSocialAction(Success success, Failure error, const sys::Json& params);
};
