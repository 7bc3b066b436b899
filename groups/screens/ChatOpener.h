#pragma once
#include <memory>
#include <string>

#include "groups/ChatToOpen.h"

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

// Makes the chat through the app's chat opener and pushes it on `navigation` (animated). Returns
// the chat screen, or null when none opened (no opener, no navigation, no chatter).
std::shared_ptr<ui::ViewController> pushChatToOpen(const ChatToOpen& chat,
                                                   const std::shared_ptr<ui::NavigationController>& navigation);

// A one-to-one chat with a person as the person cards open it: the name as title and as the
// partner's name, and the partner's avatar.
ChatToOpen plainChatWithPerson(const std::string& userId, const std::string& realName, const std::string& avatar);
