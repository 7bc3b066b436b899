/*
 * Builds chat message bodies of each type and turns them into JSON and back. Each maker starts
 * from a default body and sets only what its type uses; the four attachment makers share one
 * helper. toJson and fromJson are tied by their key names: ChatStore saves a message's bodies as
 * an array of these objects, so a key renamed on one side alone reads back as its default. No file
 * is opened here; paths are handled as text.
 */
#include "kits/ChatMessageBody.h"

#include <filesystem>

#include "sys/Json.h"

namespace kits {

namespace {
// Leaves remotePath, fileLength and the thumbnail fields at their defaults, so a caller that knows
// them sets them afterwards.
ChatMessageBody attachment(BodyType type, std::string localPath) {
  ChatMessageBody body;
  body.type = type;
  // Must come before the move below, which empties localPath. "/tmp/a/cat.jpg" gives "cat.jpg"; a
  // path ending in a slash gives an empty name.
  body.displayName = std::filesystem::path(localPath).filename().string();
  body.localPath = std::move(localPath);
  // A file made on this device is already here.
  body.attachmentDownloadStatus = DownloadStatus::Succeeded;
  return body;
}
}  // namespace

ChatMessageBody ChatMessageBody::makeText(std::string text) {
  ChatMessageBody body;
  body.type = BodyType::Text;
  body.text = std::move(text);
  return body;
}

ChatMessageBody ChatMessageBody::makeCommand(std::string action) {
  ChatMessageBody body;
  body.type = BodyType::Command;
  body.action = std::move(action);
  return body;
}

// The quality is only recorded, without a range check; no image is compressed here.
ChatMessageBody ChatMessageBody::makeImage(std::string localPath, double compressionQuality) {
  ChatMessageBody body = attachment(BodyType::Image, std::move(localPath));
  body.compressionQuality = compressionQuality;
  return body;
}

ChatMessageBody ChatMessageBody::makeVoice(std::string localPath, int duration) {
  ChatMessageBody body = attachment(BodyType::Voice, std::move(localPath));
  body.duration = duration;
  return body;
}

ChatMessageBody ChatMessageBody::makeVideo(std::string localPath, int duration) {
  ChatMessageBody body = attachment(BodyType::Video, std::move(localPath));
  body.duration = duration;
  return body;
}

ChatMessageBody ChatMessageBody::makeFile(std::string localPath) { return attachment(BodyType::File, std::move(localPath)); }

ChatMessageBody ChatMessageBody::makeLocation(double latitude, double longitude, std::string address) {
  ChatMessageBody body;
  body.type = BodyType::Location;
  body.latitude = latitude;
  body.longitude = longitude;
  body.address = std::move(address);
  return body;
}

// Goes by the type alone, so an image body with empty paths still counts.
bool ChatMessageBody::hasAttachment() const {
  return type == BodyType::Image || type == BodyType::Voice || type == BodyType::Video || type == BodyType::File;
}

// Writes every field whatever the type. The enums go out as their numbers, so renumbering BodyType
// would change what stored messages mean.
sys::Json ChatMessageBody::toJson() const {
  return sys::Json{{"type", static_cast<int>(type)},
                   {"text", text},
                   {"action", action},
                   {"displayName", displayName},
                   {"localPath", localPath},
                   {"remotePath", remotePath},
                   {"thumbnailLocalPath", thumbnailLocalPath},
                   {"thumbnailRemotePath", thumbnailRemotePath},
                   {"attachmentDownloadStatus", static_cast<int>(attachmentDownloadStatus)},
                   {"thumbnailDownloadStatus", static_cast<int>(thumbnailDownloadStatus)},
                   {"fileLength", fileLength},
                   {"compressionQuality", compressionQuality},
                   {"width", width},
                   {"height", height},
                   {"duration", duration},
                   {"latitude", latitude},
                   {"longitude", longitude},
                   {"address", address}};
}

// Anything but an object gives a default, empty text body. A missing key takes its default, but a
// key holding the wrong kind of value, null included, throws.
ChatMessageBody ChatMessageBody::fromJson(const sys::Json& json) {
  ChatMessageBody body;
  if (!json.is_object()) return body;
  // The number isn't checked against BodyType: 9 stays 9, has no attachment and is written back as
  // 9.
  body.type = static_cast<BodyType>(json.value("type", 1));
  body.text = json.value("text", std::string());
  body.action = json.value("action", std::string());
  body.displayName = json.value("displayName", std::string());
  body.localPath = json.value("localPath", std::string());
  body.remotePath = json.value("remotePath", std::string());
  body.thumbnailLocalPath = json.value("thumbnailLocalPath", std::string());
  body.thumbnailRemotePath = json.value("thumbnailRemotePath", std::string());
  body.attachmentDownloadStatus = static_cast<DownloadStatus>(json.value("attachmentDownloadStatus", 3));
  body.thumbnailDownloadStatus = static_cast<DownloadStatus>(json.value("thumbnailDownloadStatus", 3));
  // The default's type decides the type read: a plain 0 would cut lengths above 2147483647 here,
  // and turn a width of 12.5 into 12 below.
  body.fileLength = json.value("fileLength", std::int64_t{0});
  body.compressionQuality = json.value("compressionQuality", 0.6);
  body.width = json.value("width", 0.0);
  body.height = json.value("height", 0.0);
  body.duration = json.value("duration", 0);
  body.latitude = json.value("latitude", 0.0);
  body.longitude = json.value("longitude", 0.0);
  body.address = json.value("address", std::string());
  return body;
}

}  // namespace kits
