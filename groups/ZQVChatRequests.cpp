/*
 * Sends the chat requests, most of which add just a path to what BMNetWorkBase does. For those the
 * macro writes a factory and an action, and the action goes through post and errorAlone to
 * operationAction. ChatClassMemberRequest is written out by hand because it also passes an age
 * limit for the stored reply and can expire that reply through ZQVCache.
 */
#include "groups/ZQVChatRequests.h"

#include "server/ZQVCache.h"
#include "sys/Json.h"

namespace chat_requests_detail {

// Used both to fetch and to expire a reply: were the two paths to differ, forgetFreshReply would
// address another entry than the one fetched.
constexpr const char* kClassMembersPath = "/001/04/1";

// Fits a closure that takes just the error to the Failure shape by dropping the reply. An empty
// closure is allowed, as it is tested before the call.
BMNetWorkBase::Failure errorAlone(BMNetWorkBase::ErrorOnly error) {
  return [error = std::move(error)](const sys::Json&, const sys::Error& failure) {
    if (error) error(failure);
  };
}

BMNetWorkBase::Operation post(BMNetWorkBase& request, BMNetWorkBase::Success success, BMNetWorkBase::ErrorOnly error,
                              const char* path, const sys::Json& params) {
  // The caller's Cache closure ends at the action, which leaves it unnamed; one that does nothing
  // takes its place here.
  return request.operationAction(std::move(success), errorAlone(std::move(error)),
                                 [](const sys::Json&) {}, path, params, false);
}

}  // namespace chat_requests_detail

// With "/04/1", for example, personInfoAction becomes a call of post with that path. The factory
// and action names must match those in the header's macro lines, or the definitions have no
// declaration.
#define VAVO_CHAT_REQUEST_IMPL(Class, factory, action, path)                                                   \
  std::shared_ptr<Class> Class::factory() { return std::make_shared<Class>(); }                                \
  BMNetWorkBase::Operation Class::action(Success success, ErrorOnly error, Cache, const sys::Json& params) {   \
    return chat_requests_detail::post(*this, std::move(success), std::move(error), path, params);              \
  }

VAVO_CHAT_REQUEST_IMPL(ChatAllGroupListRequest, groupListRequestNetWork, groupListAction, "/05/0")
VAVO_CHAT_REQUEST_IMPL(ChatGroupMembersRequest, groupMembersRequestNetWork, groupMembersAction, "/05/13")
VAVO_CHAT_REQUEST_IMPL(ChatAllGroupDetailRequest, groupDetailRequestNetWork, groupDetailAction, "/05/1")
VAVO_CHAT_REQUEST_IMPL(ChatGroupMemberDetailRequest, groupMemberDetailRequestNetWork, groupMemberDetailAction, "/05/14")
VAVO_CHAT_REQUEST_IMPL(ChatPersonInfoRequest, personInfoRequestNetWork, personInfoAction, "/04/1")
VAVO_CHAT_REQUEST_IMPL(ChatStrangerInfoRequest, strangerInfoRequestNetWork, strangerInfoAction, "/06/3")
VAVO_CHAT_REQUEST_IMPL(ChatFriendListRequest, friendListRequestRequestNetWork, friendListAction, "/06/1")
VAVO_CHAT_REQUEST_IMPL(ChatFriendListInvitationRequest, friendListInvitationRequestRequestNetWork,
                       friendListInvitationAction, "/06/2")
VAVO_CHAT_REQUEST_IMPL(ChatApplyAddGroupRequest, applyAddGroupRequestNetWork, applyAddGroupAction, "/001/03/11")
VAVO_CHAT_REQUEST_IMPL(ChatClassParentRelationRequest, classParentRelationRequestNetWork, parentRelationAction,
                       "/001/04/2")

#undef VAVO_CHAT_REQUEST_IMPL

std::shared_ptr<ChatClassMemberRequest> ChatClassMemberRequest::classMemberRequestNetWork() {
  return std::make_shared<ChatClassMemberRequest>();
}

BMNetWorkBase::Operation ChatClassMemberRequest::classMemberAction(Success success, ErrorOnly error, Cache,
                                                                   const sys::Json& params, bool needRefresh) {
  // needRefresh sets the age limit to 0 seconds, so that no stored reply holds the request back;
  // otherwise a reply fetched 600 seconds ago is within the limit of 3600.
  return operationAction(std::move(success), chat_requests_detail::errorAlone(std::move(error)),
                         [](const sys::Json&) {}, chat_requests_detail::kClassMembersPath, params, true,
                         needRefresh ? 0 : kFreshSeconds, false);
}

void ChatClassMemberRequest::forgetFreshReply(const sys::Json& params) {
  // The parameters must be those of the fetch, since together with the path they pick the stored
  // reply.
  ZQVCache::removeCacheOutOfTimeWithPath(chat_requests_detail::kClassMembersPath, &params);
}
