/*
 * Holds the process's one chat client behind a mutex and makes a local one on the shared hub when
 * first asked. Setting a null client empties the slot, so the next sharedInstance call makes a
 * fresh one.
 */
#include "kits/ChatClient.h"

#include <mutex>

#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"

namespace kits {

namespace {
std::mutex sharedMutex;
std::shared_ptr<ChatClient>& sharedSlot() {
  static std::shared_ptr<ChatClient> client;
  return client;
}
}  // namespace

std::shared_ptr<ChatClient> ChatClient::sharedInstance() {
  std::lock_guard lock(sharedMutex);
  auto& client = sharedSlot();
  if (!client) client = LocalChatClient::create(ChatHub::shared());
  return client;
}

void ChatClient::setSharedInstance(std::shared_ptr<ChatClient> client) {
  std::lock_guard lock(sharedMutex);
  sharedSlot() = std::move(client);
}

sys::Error chatError(long code, const std::string& description) {
  return sys::Error{chat_error::kDomain, code, {{sys::Error::kLocalizedDescriptionKey, description}}};
}

}  // namespace kits
