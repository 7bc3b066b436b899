/*
 * Keeps the process's one set of messaging hooks, which the setter replaces whole and the getter
 * hands out by reference.
 */
#include "messaging/MessagingHooks.h"

namespace messaging_hooks_detail {

MessagingHooks& storedHooks() {
  static MessagingHooks hooks;
  return hooks;
}

}  // namespace messaging_hooks_detail

void setMessagingHooks(MessagingHooks hooks) { messaging_hooks_detail::storedHooks() = std::move(hooks); }

const MessagingHooks& messagingHooks() { return messaging_hooks_detail::storedHooks(); }
