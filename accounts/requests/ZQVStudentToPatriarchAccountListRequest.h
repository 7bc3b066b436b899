/*
 * Declares the parent account lookup; it takes no cache closure, so a caller has only success and
 * error to handle.
 */
#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// The parent accounts of the signed-in student ("/03/17").
class ZQVStudentToPatriarchAccountListRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVStudentToPatriarchAccountListRequest> studentToPatriarchAccountListRequestNetWork();

  void studentToPatriarchAccountListAction(Success success, ErrorOnly error, const sys::Json& params);
};
