#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "server/BMNetWorkBase.h"

// Uploads the pictures ("/001/13/1", "homeworkImage.png") and the recording ("/001/13/2",
// "homeworkVoice.amr") of an offline homework, and the whole upload sequence as class operations.
class ZQVUploadHomeWorkFileRequest : public BMNetWorkBase {
 public:
  using Complete = std::function<void()>;
  // The error of the failed upload; nothing when the recording could not be read.
  using UploadError = std::function<void(const std::optional<sys::Error>& error)>;
  using Images = std::vector<HomeWorkImagePtr>;
  using Voices = std::vector<HomeWorkVoicePtr>;

  static std::shared_ptr<ZQVUploadHomeWorkFileRequest> uploadHomeWorkFileNetWork();
  void uploadHomeWorkImageAction(Success success, Failure error, const std::string& data, const sys::Json& params);
  void uploadHomeWorkVoiceAction(Success success, Failure error, const std::string& data, const sys::Json& params);

  // Uploads, in order, every picture without an address, then the first voice record when it has
  // none; each success writes the returned address into the record's `url`. `complete` or `error`
  // runs once, on the main queue. A second call with the same records sends only what is missing.
  static void uploadImages(const Images& images, const Voices& voiceFile, Complete complete, UploadError error,
                           const sys::Json& params);
  // The steps: the pending pictures one by one (the list shrinks as they succeed), one picture, the voice.
  static void uploadImages(std::shared_ptr<Images> pending, Complete complete, UploadError error, const sys::Json& params);
  static void uploadHomeWorkImages(std::shared_ptr<Images> pending, Complete complete, UploadError error,
                                   const sys::Json& params);
  static void uploadHomeWorkImage(const HomeWorkImagePtr& picture, Complete complete, UploadError error,
                                  const sys::Json& params);
  static void uploadVoiceFile(const HomeWorkVoicePtr& voice, Complete complete, UploadError error, const sys::Json& params);

  // The address in a reply's "data" "url", or nothing when it is missing or empty.
  static std::optional<std::string> urlOfReply(const sys::Json& reply);
};
