#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kits/ChatMessageBody.h"
#include "kits/ChatTypes.h"
#include "sys/JsonFwd.h"

namespace kits {

class ChatStore;

// One chat message. Messages have identity: the kit hands out shared pointers and updates the
// same object when the message's delivery or download state changes (on the main loop). It has no
// lock: work on another thread reads a copy taken on the main loop, never the kit's object.
class ChatMessage {
 public:
  ChatMessage();
  // A message to `receiver` (a user name, or a group id for a group chat) with one body.
  ChatMessage(std::string receiver, ChatMessageBody body, ChatType chatType = ChatType::Chat);
  ChatMessage(const ChatMessage& other);
  ChatMessage& operator=(const ChatMessage& other);
  ~ChatMessage();

  std::string messageId;
  std::string conversationChatter;  // the peer's user name, or the group id
  std::string from;                 // sender; for a received group message, the group id
  std::string to;
  std::string groupSenderName;      // who wrote a group message
  ChatType messageType = ChatType::Chat;
  std::int64_t timestamp = 0;       // milliseconds since 1970
  DeliveryState deliveryState = DeliveryState::Pending;
  bool isRead = false;
  bool isReadAcked = false;
  bool isEncrypted = false;
  bool isOutgoing = false;
  std::vector<ChatMessageBody> messageBodies;

  // The extension dictionary (an empty object when none was set).
  const sys::Json& ext() const;
  sys::Json& ext();
  void setExt(const sys::Json& ext);

  // Writes the extension back to this device's stored copy; false when the message is not stored.
  bool updateMessageExtToDB();

 private:
  friend class ChatStore;
  std::unique_ptr<sys::Json> ext_;
  std::weak_ptr<ChatStore> store_;
};

using ChatMessagePtr = std::shared_ptr<ChatMessage>;

}  // namespace kits
