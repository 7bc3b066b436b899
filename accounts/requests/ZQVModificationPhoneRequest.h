#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Changes the phone bound to the signed-in user ("/03/4").
class ZQVModificationPhoneRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVModificationPhoneRequest> modificationPhoneRequestNetWork();

  void modificationPhoneAction(Success success, Failure error, Cache cache, const sys::Json& params);
};
