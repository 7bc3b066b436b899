/*
 * Keeps one set of hooks for the whole program and answers from it. Setting replaces the whole
 * set, so a hook left out becomes empty.
 */
#include "classes/ClassesHooks.h"

namespace classes_hooks_detail {
ClassesHooks& stored() {
  static ClassesHooks hooks;
  return hooks;
}
}  // namespace classes_hooks_detail

void setClassesHooks(ClassesHooks hooks) { classes_hooks_detail::stored() = std::move(hooks); }

const ClassesHooks& classesHooks() { return classes_hooks_detail::stored(); }

std::string classesLoginUserId() {
  const auto& hooks = classesHooks();
  // Calling an empty std::function throws, so an unset hook is answered here with "".
  return hooks.loginUserId ? hooks.loginUserId() : std::string();
}

std::vector<std::string> classesChildUserIds() {
  const auto& hooks = classesHooks();
  return hooks.childUserIds ? hooks.childUserIds() : std::vector<std::string>();
}

std::string classesLoginRealName() {
  const auto& hooks = classesHooks();
  return hooks.loginRealName ? hooks.loginRealName() : std::string();
}
