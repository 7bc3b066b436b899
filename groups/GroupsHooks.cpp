/*
 * Holds the process's one set of hooks in a function-local static, made on first use, and sends
 * group commands through it. setGroupsHooks replaces the whole set, so a member left empty in the
 * new one loses its earlier function.
 */
#include "groups/GroupsHooks.h"

#include <mutex>

#include "kits/ChatClient.h"
#include "kits/ChatMessage.h"
#include "sys/Json.h"

namespace groups_hooks_detail {

std::mutex& hooksLock() {
  static std::mutex lock;
  return lock;
}

GroupsHooks& storedHooks() {
  static GroupsHooks hooks;
  return hooks;
}

}  // namespace groups_hooks_detail

void setGroupsHooks(GroupsHooks hooks) {
  std::lock_guard lock(groups_hooks_detail::hooksLock());
  groups_hooks_detail::storedHooks() = std::move(hooks);
}

const GroupsHooks& groupsHooks() { return groups_hooks_detail::storedHooks(); }

std::optional<sys::Error> sendGroupApplyCommand(const GroupApplyCommand& command) {
  // A set hook takes over completely: its result is returned, and the messaging kit is not tried
  // after an error.
  if (groupsHooks().sendCmdGroupApplyMessage) return groupsHooks().sendCmdGroupApplyMessage(command);
  auto client = kits::ChatClient::sharedInstance();
  if (!client) return sys::Error{"groups", 1014, {{"ZQVMsg", "发送失败"}}};
  auto message = std::make_shared<kits::ChatMessage>(command.chatter, kits::ChatMessageBody::makeCommand("group_msg"),
                                                     kits::ChatType::Chat);
  message->isEncrypted = command.requireEncryption;
  // The command's details travel in the extension, not the body. The action goes as text, so 11 is
  // sent as "11".
  message->setExt({{"fromUserId", command.fromUserID},
                   {"fromUserName", command.fromUserName},
                   {"fromAvatar", command.fromAvatar},
                   {"groupId", command.groupId},
                   {"groupName", command.groupName},
                   {"reason", command.reason},
                   {"action", std::to_string(command.action)}});
  return client->sendMessage(message);
}
