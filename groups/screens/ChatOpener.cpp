/*
 * Opens a chat screen through the opener set in the group hooks, and fills in the record for a
 * one-to-one chat.
 */
#include "groups/screens/ChatOpener.h"

#include "groups/GroupsHooks.h"
#include "ui/NavigationController.h"

std::shared_ptr<ui::ViewController> pushChatToOpen(const ChatToOpen& chat,
                                                   const std::shared_ptr<ui::NavigationController>& navigation) {
  const auto& open = groupsHooks().chatViewController;
  if (!open || !navigation || chat.chatter.empty()) return nullptr;
  auto screen = open(chat);
  // The opener itself may give no screen; then nothing is pushed and the caller gets null.
  if (screen) navigation->pushViewController(screen, true);
  return screen;
}

ChatToOpen plainChatWithPerson(const std::string& userId, const std::string& realName, const std::string& avatar) {
  ChatToOpen chat;
  chat.kind = ChatToOpen::Kind::Plain;
  chat.chatter = userId;
  chat.chatTitle = realName;
  chat.otherPersonName = realName;
  chat.otherAvatar = avatar;
  return chat;
}
