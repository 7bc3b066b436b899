/*
 * Keeps one process-wide set of hooks; registering replaces the whole set, and until then its
 * functions are empty.
 */
#include "english/EnglishHooks.h"

#include <utility>

namespace english_hooks_detail {
EnglishHooks& stored() {
  static EnglishHooks hooks;
  return hooks;
}
}  // namespace english_hooks_detail

void setEnglishHooks(EnglishHooks hooks) { english_hooks_detail::stored() = std::move(hooks); }
const EnglishHooks& englishHooks() { return english_hooks_detail::stored(); }
