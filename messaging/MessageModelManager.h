#pragma once
#include <memory>
#include <string>

namespace kits {
class ChatMessage;
}

// The chat view model of one instant message.
struct MessageModel {
  bool isSender = false;     // sent by the signed-in messaging user
  bool isChatGroup = false;  // a group chat message
  std::string username;      // the sender's messaging user name, as the kit gives it
};

class MessageModelManager {
 public:
  static std::shared_ptr<MessageModel> modelWithMessage(const kits::ChatMessage& message);
};
