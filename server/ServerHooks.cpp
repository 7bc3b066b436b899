#include "server/ServerHooks.h"

namespace {
ServerHooks& hooks() {
  static ServerHooks registered;
  return registered;
}
}  // namespace

void setServerHooks(ServerHooks hooks_) { hooks() = std::move(hooks_); }
const ServerHooks& serverHooks() { return hooks(); }

std::optional<std::string> signedInUserId() {
  return hooks().loginUserId ? hooks().loginUserId() : std::nullopt;
}

std::optional<std::string> inMemoryUserId() {
  return hooks().memoryUserId ? hooks().memoryUserId() : std::nullopt;
}

std::string userKeySuffix(const std::optional<std::string>& userId) { return userId ? *userId : "(null)"; }
