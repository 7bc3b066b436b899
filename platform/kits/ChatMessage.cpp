/*
 * Lets messages be copied as values although their extension sits behind a unique_ptr: each copy
 * owns its own JSON, while the store is shared through a weak pointer.
 */
#include "kits/ChatMessage.h"

#include "kits/ChatStore.h"
#include "sys/Json.h"

namespace kits {

// ext_ must never be null, as the accessors and copies dereference it unchecked.
ChatMessage::ChatMessage() : ext_(std::make_unique<sys::Json>(sys::Json::object())) {}

ChatMessage::ChatMessage(std::string receiver, ChatMessageBody body, ChatType chatType) : ChatMessage() {
  // Copied before the next line moves `receiver` away.
  conversationChatter = receiver;
  to = std::move(receiver);
  messageType = chatType;
  messageBodies.push_back(std::move(body));
}

// Fields are listed by hand, so a new one must be added here and in operator=, or copies lose it.
ChatMessage::ChatMessage(const ChatMessage& other)
    : messageId(other.messageId),
      conversationChatter(other.conversationChatter),
      from(other.from),
      to(other.to),
      groupSenderName(other.groupSenderName),
      messageType(other.messageType),
      timestamp(other.timestamp),
      deliveryState(other.deliveryState),
      isRead(other.isRead),
      isReadAcked(other.isReadAcked),
      isEncrypted(other.isEncrypted),
      isOutgoing(other.isOutgoing),
      messageBodies(other.messageBodies),
      ext_(std::make_unique<sys::Json>(*other.ext_)),
      store_(other.store_) {}

ChatMessage& ChatMessage::operator=(const ChatMessage& other) {
  if (this == &other) return *this;
  messageId = other.messageId;
  conversationChatter = other.conversationChatter;
  from = other.from;
  to = other.to;
  groupSenderName = other.groupSenderName;
  messageType = other.messageType;
  timestamp = other.timestamp;
  deliveryState = other.deliveryState;
  isRead = other.isRead;
  isReadAcked = other.isReadAcked;
  isEncrypted = other.isEncrypted;
  isOutgoing = other.isOutgoing;
  messageBodies = other.messageBodies;
  *ext_ = *other.ext_;
  store_ = other.store_;
  return *this;
}

// Defined here because the header sees sys::Json just as a forward declaration.
ChatMessage::~ChatMessage() = default;

const sys::Json& ChatMessage::ext() const { return *ext_; }
sys::Json& ChatMessage::ext() { return *ext_; }
void ChatMessage::setExt(const sys::Json& ext) { *ext_ = ext.is_object() ? ext : sys::Json::object(); }

bool ChatMessage::updateMessageExtToDB() {
  // The locked pointer keeps the store alive during the update; an expired one gives false.
  auto store = store_.lock();
  return store && store->updateExt(messageId, *ext_);
}

}  // namespace kits
