/*
 * Sends the pictures and the recording of a homework one after another, as a chain in which the
 * success closure of one upload starts the next. The records carry the progress: an empty `url`
 * means still to send, and a success fills it in. The public entry filters the records on a serial
 * queue, the picture steps work through a shared pending list, and the voice goes last. The first
 * failure ends the chain, leaving the addresses already written in place.
 */
#include "homework/requests/ZQVUploadHomeWorkFileRequest.h"

#include <fstream>
#include <iterator>

#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "ui/Image.h"

namespace upload_homework_file_detail {

// Used where there is no server error to pass on: a picture that gives no bytes, or a reply
// without an address.
sys::Error missingAddress() {
  sys::Error error;
  error.domain = BMNetWorkBase::kErrorDomain;
  error.code = 0;
  // No message of its own: the screen shows its network text, as for any failed upload.
  error.userInfo = {{"ZQVMsg", ""}};
  return error;
}

// A file that cannot be opened and an empty file both give an empty string, which uploadVoiceFile
// takes as unreadable. Binary mode keeps the audio bytes unchanged.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace upload_homework_file_detail

using namespace upload_homework_file_detail;

std::shared_ptr<ZQVUploadHomeWorkFileRequest> ZQVUploadHomeWorkFileRequest::uploadHomeWorkFileNetWork() {
  return std::make_shared<ZQVUploadHomeWorkFileRequest>();
}

void ZQVUploadHomeWorkFileRequest::uploadHomeWorkImageAction(Success success, Failure error, const std::string& data,
                                                             const sys::Json& params) {
  uploadImageAction(std::move(success), std::move(error), "/001/13/1", params, data, "homeworkImage.png");
}

void ZQVUploadHomeWorkFileRequest::uploadHomeWorkVoiceAction(Success success, Failure error, const std::string& data,
                                                             const sys::Json& params) {
  uploadImageAction(std::move(success), std::move(error), "/001/13/2", params, data, "homeworkVoice.amr");
}

// Each level is checked before the next is read, so {"data": "x"}, {"data": {}} and {"data":
// {"url": ""}} all give nothing instead of failing on a wrong type.
std::optional<std::string> ZQVUploadHomeWorkFileRequest::urlOfReply(const sys::Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) return std::nullopt;
  auto url = data->find("url");
  if (url == data->end() || !url->is_string() || url->get<std::string>().empty()) return std::nullopt;
  return url->get<std::string>();
}

void ZQVUploadHomeWorkFileRequest::uploadImages(const Images& images, const Voices& voiceFile, Complete complete,
                                                UploadError error, const sys::Json& params) {
  // Both closures always reach the caller on the main queue.
  Complete done = [complete] { sys::mainQueue().async([complete] { if (complete) complete(); }); };
  UploadError failed = [error](const std::optional<sys::Error>& e) {
    sys::mainQueue().async([error, e] { if (error) error(e); });
  };
  // The filtering and the first encoding or voice conversion run on this queue instead of in the
  // caller. Later steps start from reply closures.
  auto queue = sys::DispatchQueue::serial("SEND_HOMEWORK_IMAGE");
  queue->async([images, voiceFile, done, failed, params] {
    // The pending list is a separate, shared vector: the steps erase from it across replies
    // without touching the caller's list. With pictures A, B, C where B has an address, it holds A
    // and C.
    auto pending = std::make_shared<Images>();
    for (const auto& picture : images)
      if (picture && picture->url.empty()) pending->push_back(picture);
    HomeWorkVoicePtr voice;
    if (!voiceFile.empty() && voiceFile.front() && voiceFile.front()->url.empty()) voice = voiceFile.front();
    // Runs only after the last pending picture has succeeded, so a failed picture also keeps the
    // voice from being sent.
    Complete afterPictures = [voice, done, failed, params] {
      if (voice) uploadVoiceFile(voice, done, failed, params);
      else done();
    };
    if (pending->empty()) afterPictures();
    else uploadImages(pending, afterPictures, failed, params);
  });
}

void ZQVUploadHomeWorkFileRequest::uploadImages(std::shared_ptr<Images> pending, Complete complete, UploadError error,
                                                const sys::Json& params) {
  uploadHomeWorkImages(std::move(pending), std::move(complete), std::move(error), params);
}

void ZQVUploadHomeWorkFileRequest::uploadHomeWorkImages(std::shared_ptr<Images> pending, Complete complete,
                                                        UploadError error, const sys::Json& params) {
  if (pending->empty()) {
    complete();
    return;
  }
  // The front picture stays in the list until its upload succeeds. With A and C pending, A is sent
  // and erased, then C, and the call that finds the list empty runs `complete`. A failure makes no
  // further call.
  HomeWorkImagePtr picture = pending->front();
  uploadHomeWorkImage(
      picture,
      [pending, complete, error, params] {
        pending->erase(pending->begin());
        uploadHomeWorkImages(pending, complete, error, params);
      },
      error, params);
}

void ZQVUploadHomeWorkFileRequest::uploadHomeWorkImage(const HomeWorkImagePtr& picture, Complete complete,
                                                       UploadError error, const sys::Json& params) {
  // A picture with neither an address nor the picture itself cannot be sent: the sequence ends here.
  if (!picture->image) {
    error(missingAddress());
    return;
  }
  auto bytes = picture->image->pngData();
  // JPEG at quality 0.5 is the fallback when the picture yields no PNG bytes.
  if (bytes.empty()) bytes = picture->image->jpegData(0.5);
  if (bytes.empty()) {
    error(missingAddress());
    return;
  }
  auto request = uploadHomeWorkFileNetWork();
  // The closures hold the request, so it outlives this method for as long as they are kept.
  request->uploadHomeWorkImageAction(
      [request, picture, complete, error](const sys::Json& reply) {
        // A reply without an address is a failure, not an empty address handed in.
        auto url = urlOfReply(reply);
        if (!url) {
          error(missingAddress());
          return;
        }
        // The address is written before `complete` runs, because that closure drops the picture
        // from the pending list and moves on.
        picture->url = *url;
        complete();
      },
      [request, error](const sys::Json&, const sys::Error& e) { error(e); }, std::string(bytes.begin(), bytes.end()),
      params);
}

void ZQVUploadHomeWorkFileRequest::uploadVoiceFile(const HomeWorkVoicePtr& voice, Complete complete, UploadError error,
                                                   const sys::Json& params) {
  // Conversion comes first, since the file at `voicAmrPath` is read straight afterwards.
  voice->wavToAmr();
  const std::string bytes = readFile(voice->voicAmrPath);
  if (bytes.empty()) {
    // No error object is passed here, which lets the caller tell an unreadable recording from a
    // failed upload.
    error(std::nullopt);
    return;
  }
  auto request = uploadHomeWorkFileNetWork();
  request->uploadHomeWorkVoiceAction(
      [request, voice, complete, error](const sys::Json& reply) {
        // The converted file is removed on success and failure alike, before the reply is judged.
        // A later attempt does not need it, as this method converts the recording again.
        ZQVDownLoadVoice::deleteFile(voice->voicAmrPath);
        auto url = urlOfReply(reply);
        if (!url) {
          error(missingAddress());
          return;
        }
        voice->url = *url;
        complete();
      },
      [request, voice, error](const sys::Json&, const sys::Error& e) {
        ZQVDownLoadVoice::deleteFile(voice->voicAmrPath);
        error(e);
      },
      bytes, params);
}
