/*
 * Keeps one process-wide set of screen makers, built on first use and replaced whole by
 * setChildrenHooks.
 */
#include "children/screens/ChildrenHooks.h"

namespace {
ChildrenHooks& childrenHooksStore() {
  static ChildrenHooks hooks;
  return hooks;
}
}  // namespace

void setChildrenHooks(ChildrenHooks hooks) { childrenHooksStore() = std::move(hooks); }
const ChildrenHooks& childrenHooks() { return childrenHooksStore(); }
