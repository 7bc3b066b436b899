#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "kits/ChatMessageBody.h"
#include "ui/Geometry.h"

namespace kits {
class ChatClient;
class ChatMessage;
}
namespace ui {
class Image;
}

// The chat's view model of one instant message. It holds the kit's message and its first body,
// which stay the truth for the delivery state and the id: `status()` and `messageId()` always
// read the message's current values.
class MessageModel {
 public:
  int type = 0;  // 1 text, 2 picture, 3 video, 4 location, 5 voice (6 file and 7 command carried through)

  // The message's delivery state now: 0 waiting, 1 delivering, 2 delivered, 3 failed; the stored
  // value only when there is no message.
  int status() const;
  void setStatus(int status) { status_ = status; }

  bool isSender = false;  // sent by the signed-in messaging user
  bool isRead = false;    // the message's read flag when the model was made
  bool isChatGroup = false;

  // The message's id; the stored value only when there is no message.
  std::string messageId() const;
  void setMessageId(std::string id) { messageId_ = std::move(id); }

  std::string headImageURL;  // the cell's fallback avatar when the extension has none
  std::string nickName;
  std::string username;  // the sender's messaging name (the group sender's in a group)
  std::string content;   // a text with its bracket codes shown as faces
  ui::Size size;
  ui::Size thumbnailSize;
  std::string imageRemoteURL;
  std::string thumbnailRemoteURL;
  std::shared_ptr<const ui::Image> image;
  std::shared_ptr<const ui::Image> thumbnailImage;
  std::string localPath;
  std::string remotePath;
  std::int64_t time = 0;  // a voice's length in whole seconds
  kits::ChatMessageBody chatVoice;
  bool isPlaying = false;
  bool isPlayed = false;  // played on this device
  std::string address;
  double latitude = 0;
  double longitude = 0;
  kits::ChatMessageBody messageBody;
  std::shared_ptr<kits::ChatMessage> message;

 private:
  int status_ = 0;
  std::string messageId_;
};

class MessageModelManager {
 public:
  // A new model of `message`. A voice message without any extension is given {"isPlayed": false}
  // in this device's store the first time.
  static std::shared_ptr<MessageModel> modelWithMessage(const std::shared_ptr<kits::ChatMessage>& message);
  static std::shared_ptr<MessageModel> modelWithMessage(const kits::ChatMessage& message);
  // The same with the kit that holds the message (a screen keeps the kit it was opened on).
  static std::shared_ptr<MessageModel> modelWithMessage(const std::shared_ptr<kits::ChatMessage>& message,
                                                        const std::shared_ptr<kits::ChatClient>& kit);
};
