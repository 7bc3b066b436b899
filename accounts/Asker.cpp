#include "accounts/Asker.h"

#include <memory>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"

namespace {

std::optional<std::string> signedInParent() {
  auto user = ZQVUserInformation::loginUser();
  if (!user) return std::nullopt;
  std::string id = str(user->userId);
  if (id.empty()) return std::nullopt;
  return id;
}

}  // namespace

Asker::Asker() : userId_(signedInParent()) {}

bool Asker::stillSignedIn() const { return userId_ && signedInParent() == userId_; }
