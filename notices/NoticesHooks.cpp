/*
 * Keeps the process's one set of notice hooks, which the setter replaces whole and the getter
 * hands out by reference.
 */
#include "notices/NoticesHooks.h"

namespace notices_hooks_detail {
NoticesHooks& storedNoticesHooks() {
  static NoticesHooks hooks;
  return hooks;
}
}  // namespace notices_hooks_detail

void setNoticesHooks(NoticesHooks hooks) { notices_hooks_detail::storedNoticesHooks() = std::move(hooks); }
const NoticesHooks& noticesHooks() { return notices_hooks_detail::storedNoticesHooks(); }
