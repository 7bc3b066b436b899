#pragma once
#include <cstdint>
#include <string>

#include "kits/ChatTypes.h"
#include "sys/JsonFwd.h"

namespace kits {

enum class BodyType { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, File = 6, Command = 7 };

// One body of a message. A record: which fields mean something depends on the type.
struct ChatMessageBody {
  BodyType type = BodyType::Text;

  std::string text;    // text
  std::string action;  // command

  // Attachments (image, voice, video, file).
  std::string displayName;
  std::string localPath;
  std::string remotePath;
  std::string thumbnailLocalPath;   // image, video
  std::string thumbnailRemotePath;  // image, video
  DownloadStatus attachmentDownloadStatus = DownloadStatus::Pending;
  DownloadStatus thumbnailDownloadStatus = DownloadStatus::Pending;
  std::int64_t fileLength = 0;
  double compressionQuality = 0.6;  // JPEG quality asked for when an image is sent
  double width = 0, height = 0;     // image or video size in pixels
  int duration = 0;                 // voice or video, whole seconds

  // Location.
  double latitude = 0, longitude = 0;
  std::string address;

  static ChatMessageBody makeText(std::string text);
  static ChatMessageBody makeCommand(std::string action);
  static ChatMessageBody makeImage(std::string localPath, double compressionQuality = 0.6);
  static ChatMessageBody makeVoice(std::string localPath, int duration);
  static ChatMessageBody makeVideo(std::string localPath, int duration);
  static ChatMessageBody makeFile(std::string localPath);
  static ChatMessageBody makeLocation(double latitude, double longitude, std::string address);

  bool hasAttachment() const;

  sys::Json toJson() const;
  static ChatMessageBody fromJson(const sys::Json& json);
};

}  // namespace kits
