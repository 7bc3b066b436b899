/*
 * Decides whose data notice work touches: a thread-local id set by the innermost scope goes before
 * the signed-in id.
 */
#include "notices/NoticeUser.h"

#include <utility>

#include "server/ServerHooks.h"

namespace notice_user_detail {
// The user named by the innermost scope on this thread.
thread_local std::optional<std::string> tNamedUser;
}  // namespace notice_user_detail

std::optional<std::string> NoticeUser::current() {
  // An empty named id still counts as named, so it ends as nothing instead of falling back.
  auto userId = notice_user_detail::tNamedUser ? notice_user_detail::tNamedUser : signedInUserId();
  if (!userId || userId->empty()) return std::nullopt;
  return userId;
}

NoticeUser::Scope::Scope(std::string userId) : previous_(std::move(notice_user_detail::tNamedUser)) {
  notice_user_detail::tNamedUser = std::move(userId);
}

NoticeUser::Scope::~Scope() { notice_user_detail::tNamedUser = std::move(previous_); }
