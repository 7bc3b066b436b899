/*
 * Notes the signed-in parent's id when built, and checks it against the current one before a late
 * answer may change the record in memory.
 */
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

// With nobody noted at construction this is false even if nobody is signed in now; two missing ids
// do not count as a match.
bool Asker::stillSignedIn() const { return userId_ && signedInParent() == userId_; }

void Asker::changeRecord(const std::string& userId, const std::function<void(ZQVUserInfoModel&)>& change) const {
  if (!stillSignedIn()) return;
  auto user = ZQVUserInformation::loginUser();
  if (!user) return;
  if (str(user->userId) == userId) {
    change(*user);
  } else {
    for (const auto& child : user->genearChilds)
      if (child && str(child->userId) == userId) change(*child);
  }
  // The change is announced even when no child had the id.
  ZQVUserInformation::recordChanged();
}
