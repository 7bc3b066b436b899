/*
 * Uploads the encoded picture together with the params to "/03/5", always under the one fixed file
 * name, whatever the picture was called on the device.
 */
#include "accounts/requests/ModifyUserPhotoRequest.h"

#include "sys/Json.h"

std::shared_ptr<ModifyUserPhotoRequest> ModifyUserPhotoRequest::modifyUserPhotoRequestNetWork() {
  return std::make_shared<ModifyUserPhotoRequest>();
}

void ModifyUserPhotoRequest::modifyUserPhotoRequestAction(Success success, ErrorOnly error, const sys::Json& params,
                                                          const std::string& data) {
  uploadImageAction(std::move(success), errorOnly(std::move(error)), "/03/5", params, data, kFileName);
}
