/*
 * Declares the requests the account screens send, each taking its callbacks by value. Callers of
 * userAccountnumberManageAction must cope with success running twice, first with a kept reply and
 * then with the fresh one.
 */
#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// A user's information ("/04/1", "/04/2") and the account management page ("/04/6").
class ZQVUserInformationRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVUserInformationRequest> userInformationRequestNetWork();

  void userInformation1Action(Success success, ErrorOnly error, const sys::Json& params);
  void userInformationAction(Success success, ErrorOnly error, const sys::Json& params);
  void userInformationActionIcon_140(Success success, ErrorOnly error, const sys::Json& params);
  void userAccountnumberManageAction(Success success, ErrorOnly error, const sys::Json& params);
};
