#pragma once
#include <memory>
#include <string>

#include "accounts/requests/AccountRequest.h"

// Uploads a new avatar picture of a user ("/03/5").
class ModifyUserPhotoRequest : public AccountRequest {
 public:
  static constexpr const char* kFileName = "userphone.png";

  static std::shared_ptr<ModifyUserPhotoRequest> modifyUserPhotoRequestNetWork();

  // `data`: the encoded picture, sent as the file part.
  void modifyUserPhotoRequestAction(Success success, ErrorOnly error, const sys::Json& params, const std::string& data);
};
