#include "accounts/ZQVUserInformation.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"

namespace {
std::optional<std::string> idOf(const std::shared_ptr<ZQVLoginUserInfoModel>& user) {
  return user ? std::optional(user->userId) : std::nullopt;
}
}  // namespace

std::shared_ptr<ZQVUserInformation> ZQVUserInformation::synchronousInfo() {
  static auto shared = std::make_shared<ZQVUserInformation>();
  return shared;
}

std::shared_ptr<ZQVLoginUserInfoModel> ZQVUserInformation::loginUser() {
  auto holder = synchronousInfo();
  std::lock_guard lock(holder->mutex_);
  if (holder->loginUserInfo_) return holder->loginUserInfo_;
  auto stored = ZQVUserDefaults::userInformation();
  if (!stored) return nullptr;
  auto user = std::make_shared<ZQVLoginUserInfoModel>(*stored);
  const auto remembered = ZQVUserDefaults::passWord();
  if (remembered && *remembered != user->passwd) {
    outLogin();
    return nullptr;
  }
  holder->loginUserInfo_ = user;
  ZQVUserDefaults::setSubscription(user->userages);
  return user;
}

void ZQVUserInformation::outLogin() {
  auto holder = synchronousInfo();
  std::lock_guard lock(holder->mutex_);
  holder->loginUserInfo_.reset();
  ZQVUserDefaults::removeUserInformation();
}

void ZQVUserInformation::registerServerHooks() {
  ServerHooks hooks = serverHooks();
  hooks.loginUserId = [] { return idOf(loginUser()); };
  hooks.memoryUserId = [] { return idOf(synchronousInfo()->loginUserInfo()); };
  setServerHooks(std::move(hooks));
}

std::shared_ptr<ZQVLoginUserInfoModel> ZQVUserInformation::loginUserInfo() const {
  std::lock_guard lock(mutex_);
  return loginUserInfo_;
}

void ZQVUserInformation::setLoginUserInfo(std::shared_ptr<ZQVLoginUserInfoModel> user) {
  std::lock_guard lock(mutex_);
  loginUserInfo_ = std::move(user);
}
