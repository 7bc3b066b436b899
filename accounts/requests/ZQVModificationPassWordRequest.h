#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// A new password by SMS code ("/00/4") or by the old password ("/00/5").
class ZQVModificationPassWordRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVModificationPassWordRequest> modificationPassWordRequestNetWork();

  void modificationPassWordAction(Success success, ErrorOnly error, const sys::Json& params);
  void modificationOldPassWordAction(Success success, ErrorOnly error, const sys::Json& params);
};
