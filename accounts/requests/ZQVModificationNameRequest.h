/*
 * Declares the name change, which reports success through the reply and failure through the error
 * alone.
 */
#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Changes a user's real name ("/03/7").
class ZQVModificationNameRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVModificationNameRequest> modificationNameRequestNetWork();

  void modificationNameAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
