/*
 * Keeps one process-wide set of hooks.
 */
#include "settings/SettingsHooks.h"

namespace settings_hooks_detail {
SettingsHooks& stored() {
  static SettingsHooks hooks;
  return hooks;
}
}  // namespace settings_hooks_detail

// Replaces the whole set: a hook left empty here is unset afterwards.
void setSettingsHooks(SettingsHooks hooks) { settings_hooks_detail::stored() = std::move(hooks); }
const SettingsHooks& settingsHooks() { return settings_hooks_detail::stored(); }
