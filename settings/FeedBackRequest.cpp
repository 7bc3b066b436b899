/*
 * Sends the question list and plain feedback through the base class's uncached post, and feedback
 * with a picture through its image upload.
 */
#include "settings/FeedBackRequest.h"

#include "sys/Json.h"

std::shared_ptr<FeedBackRequest> FeedBackRequest::feedBackRequestNetWork() { return std::make_shared<FeedBackRequest>(); }

void FeedBackRequest::feedListAction(Success success, ErrorOnly error, const sys::Json& params) {
  postWithoutCache(std::move(success), std::move(error), "/08/1", params);
}

void FeedBackRequest::feedBackAction(Success success, ErrorOnly error, const sys::Json& params) {
  postWithoutCache(std::move(success), std::move(error), "/00/6", params);
}

void FeedBackRequest::feedBackAddImageAction(Success success, ErrorOnly error, const sys::Json& params,
                                             const std::string& data) {
  // The path is that of feedBackAction; errorOnly turns the failure closure into the form the
  // upload takes.
  uploadImageAction(std::move(success), errorOnly(std::move(error)), "/00/6", params, data, kFileName);
}
