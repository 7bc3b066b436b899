#include "messaging/MessageModelManager.h"

#include "kits/ChatClient.h"
#include "kits/ChatMessage.h"

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const kits::ChatMessage& message) {
  auto model = std::make_shared<MessageModel>();
  auto client = kits::ChatClient::sharedInstance();
  auto login = client ? client->loginInfo() : std::nullopt;
  model->isSender = login && message.from == login->username;
  model->isChatGroup = message.messageType == kits::ChatType::GroupChat;
  model->username = model->isChatGroup ? message.groupSenderName : message.from;
  return model;
}
