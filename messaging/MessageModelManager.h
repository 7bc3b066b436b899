#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/Geometry.h"

namespace kits {
class ChatMessage;
}
namespace ui {
class Image;
}

// The chat view model of one instant message.
struct MessageModel {
  bool isSender = false;     // sent by the signed-in messaging user
  bool isChatGroup = false;  // a group chat message
  std::string username;      // the sender's messaging user name, as the kit gives it

  // What a chat row shows.
  int type = 0;  // 1 text, 2 picture, 5 voice
  bool isRead = false;
  int status = 0;  // 2 sent, 3 failed
  std::string messageId;
  std::string content;
  std::shared_ptr<const ui::Image> image;
  std::shared_ptr<const ui::Image> thumbnailImage;
  ui::Size size;
  ui::Size thumbnailSize;
  std::string remotePath;
  std::int64_t time = 0;  // a voice's length in seconds
  // The kit message behind the row; its extension carries the two sides' names and avatars.
  std::shared_ptr<kits::ChatMessage> message;
};

class MessageModelManager {
 public:
  static std::shared_ptr<MessageModel> modelWithMessage(const kits::ChatMessage& message);
};
