#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The chat requests, one path each. Success closures get the whole reply ("result" 1), error
// closures only the error; the cache closure is accepted and never called.

#define VAVO_CHAT_REQUEST(Class, factory, action)                                              \
  class Class : public BMNetWorkBase {                                                          \
   public:                                                                                      \
    static std::shared_ptr<Class> factory();                                                    \
    Operation action(Success success, ErrorOnly error, Cache cache, const sys::Json& params);    \
  };

VAVO_CHAT_REQUEST(ChatAllGroupListRequest, groupListRequestNetWork, groupListAction)                   // "/05/0"
VAVO_CHAT_REQUEST(ChatGroupMembersRequest, groupMembersRequestNetWork, groupMembersAction)             // "/05/13"
VAVO_CHAT_REQUEST(ChatAllGroupDetailRequest, groupDetailRequestNetWork, groupDetailAction)             // "/05/1"
VAVO_CHAT_REQUEST(ChatGroupMemberDetailRequest, groupMemberDetailRequestNetWork, groupMemberDetailAction)  // "/05/14"
VAVO_CHAT_REQUEST(ChatPersonInfoRequest, personInfoRequestNetWork, personInfoAction)                   // "/04/1"
VAVO_CHAT_REQUEST(ChatStrangerInfoRequest, strangerInfoRequestNetWork, strangerInfoAction)             // "/06/3"
VAVO_CHAT_REQUEST(ChatFriendListRequest, friendListRequestRequestNetWork, friendListAction)            // "/06/1"
VAVO_CHAT_REQUEST(ChatFriendListInvitationRequest, friendListInvitationRequestRequestNetWork,
                  friendListInvitationAction)                                                          // "/06/2"
VAVO_CHAT_REQUEST(ChatApplyAddGroupRequest, applyAddGroupRequestNetWork, applyAddGroupAction)          // "/001/03/11"
VAVO_CHAT_REQUEST(ChatClassParentRelationRequest, classParentRelationRequestNetWork, parentRelationAction)  // "/001/04/2"

#undef VAVO_CHAT_REQUEST

// "/001/04/1": a class's members, kept in the reply cache; within an hour of the last fetch for the
// same class and user nothing is sent (and nothing called back) unless a refresh is asked.
class ChatClassMemberRequest : public BMNetWorkBase {
 public:
  static constexpr double kFreshSeconds = 3600;
  static std::shared_ptr<ChatClassMemberRequest> classMemberRequestNetWork();
  Operation classMemberAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params,
                              bool needRefresh);
  // The stored reply for these parameters (the signed-in user's) is no longer fresh: the next
  // fetch sends again. For a reply whose members could not be kept.
  static void forgetFreshReply(const sys::Json& params);
};
