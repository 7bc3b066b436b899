#pragma once
#include <memory>
#include <string>

#include "server/BMNetWorkBase.h"

// The help and feedback endpoints: the question list ("/08/1") and a parent's feedback ("/00/6"),
// with or without a picture. Nothing is cached; each use takes a fresh object, kept by the caller
// until a closure has run. Each closure runs at most once.
class FeedBackRequest : public BMNetWorkBase {
 public:
  static constexpr const char* kFileName = "feedbackimage.png";

  static std::shared_ptr<FeedBackRequest> feedBackRequestNetWork();

  // The frequent questions; the success closure gets the whole reply.
  void feedListAction(Success success, ErrorOnly error, const sys::Json& params);
  // {"content", "appId", "appVersion", "userId"}.
  void feedBackAction(Success success, ErrorOnly error, const sys::Json& params);
  // The same with the picture's bytes as the part "file", always named "feedbackimage.png".
  void feedBackAddImageAction(Success success, ErrorOnly error, const sys::Json& params, const std::string& data);
};
