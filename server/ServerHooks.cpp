#include "server/ServerHooks.h"

#include <memory>
#include <mutex>
#include <utility>

namespace {
// The registered hooks are asked for the signed-in user from worker queues too, so they are
// replaced and read under a lock; a caller keeps the set it read alive while it calls into it.
std::mutex& hooksMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<const ServerHooks>& registeredHooks() {
  static auto* hooks = new std::shared_ptr<const ServerHooks>(std::make_shared<const ServerHooks>());
  return *hooks;
}
std::shared_ptr<const ServerHooks> currentHooks() {
  std::lock_guard lock(hooksMutex());
  return registeredHooks();
}
}  // namespace

void setServerHooks(ServerHooks hooks) {
  auto next = std::make_shared<const ServerHooks>(std::move(hooks));
  std::lock_guard lock(hooksMutex());
  registeredHooks().swap(next);  // the old set is let go after the lock, by the last caller using it
}

void updateServerHooks(const std::function<void(ServerHooks&)>& change) {
  std::shared_ptr<const ServerHooks> old;
  std::lock_guard lock(hooksMutex());
  auto next = std::make_shared<ServerHooks>(*registeredHooks());
  change(*next);
  old = std::exchange(registeredHooks(), std::move(next));  // let go after the lock, as above
}

ServerHooks serverHooks() { return *currentHooks(); }

std::optional<std::string> signedInUserId() {
  auto hooks = currentHooks();
  return hooks->loginUserId ? hooks->loginUserId() : std::nullopt;
}

std::optional<std::string> inMemoryUserId() {
  auto hooks = currentHooks();
  return hooks->memoryUserId ? hooks->memoryUserId() : std::nullopt;
}

std::string userKeySuffix(const std::optional<std::string>& userId) { return userId ? *userId : "(null)"; }
