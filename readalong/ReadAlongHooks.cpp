/*
 * Keeps one program-wide set of hooks, built on first use; setting hooks replaces the whole set.
 */
#include "readalong/ReadAlongHooks.h"

#include <utility>

namespace {
ReadAlongHooks& storedReadAlongHooks() {
  static ReadAlongHooks hooks;
  return hooks;
}
}  // namespace

void setReadAlongHooks(ReadAlongHooks hooks) { storedReadAlongHooks() = std::move(hooks); }
const ReadAlongHooks& readAlongHooks() { return storedReadAlongHooks(); }
