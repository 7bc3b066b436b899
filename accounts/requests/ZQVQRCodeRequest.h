#pragma once
#include <memory>

#include "accounts/requests/AccountRequest.h"

// Signs a child in on the website by a scanned QR code ("/00/15").
class ZQVQRCodeRequest : public AccountRequest {
 public:
  static std::shared_ptr<ZQVQRCodeRequest> qrcodeRequestNetWork();

  void qrcodeAction(Success success, ErrorOnly error, const sys::Json& params);
};
