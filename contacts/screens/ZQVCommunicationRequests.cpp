/*
 * Gives the contacts calls of the service a class apiece, binding a call to its path and to a rule
 * for stored replies. A factory makes the request object, and its action hands the closures and
 * parameters on to the shared base, which does the sending. The three invitations post without
 * touching stored replies, the colleague list may be answered from one, and the counts go through
 * the general operation with storing switched off. Closures are moved along, so an action takes
 * over the ones passed to it.
 */
#include "contacts/screens/ZQVCommunicationRequests.h"

#include "sys/Json.h"

std::shared_ptr<ZQVMyCommunicationRequest> ZQVMyCommunicationRequest::colleaguesRequestNetWork() {
  return std::make_shared<ZQVMyCommunicationRequest>();
}

BMNetWorkBase::Operation ZQVMyCommunicationRequest::colleaguesAction(Success success, ErrorOnly error,
                                                                     const sys::Json& params, bool needRefresh) {
  // An age limit of 0 makes a stored reply too old, which forces the request out; otherwise the
  // limit is 150 * 86400 = 12960000 seconds. The cache closure is empty, so a caller must not wait
  // for a closure when no operation comes back.
  return operationAction(std::move(success), errorOnly(std::move(error)), [](const sys::Json&) {}, "/06/4", params,
                         true, needRefresh ? 0 : kFreshSeconds, false);
}

std::shared_ptr<ZQVInviteMyColleagueRequest> ZQVInviteMyColleagueRequest::inviteMyColleagueRequestNetWork() {
  return std::make_shared<ZQVInviteMyColleagueRequest>();
}

BMNetWorkBase::Operation ZQVInviteMyColleagueRequest::inviteMyColleagueAction(Success success, ErrorOnly error,
                                                                              const sys::Json& params) {
  return postWithoutCache(std::move(success), std::move(error), "/001/08/1", params);
}

std::shared_ptr<ZQVInviteMyColleaguesRequest> ZQVInviteMyColleaguesRequest::inviteMyColleaguesRequestNetWork() {
  return std::make_shared<ZQVInviteMyColleaguesRequest>();
}

BMNetWorkBase::Operation ZQVInviteMyColleaguesRequest::inviteMyColleaguesAction(Success success, ErrorOnly error,
                                                                                const sys::Json& params) {
  return postWithoutCache(std::move(success), std::move(error), "/001/08/2", params);
}

std::shared_ptr<ZQVInviteMyClassMembersRequest> ZQVInviteMyClassMembersRequest::inviteMyClassMembersRequestNetWork() {
  return std::make_shared<ZQVInviteMyClassMembersRequest>();
}

BMNetWorkBase::Operation ZQVInviteMyClassMembersRequest::inviteMyClassMembersAction(Success success, ErrorOnly error,
                                                                                    const sys::Json& params) {
  return postWithoutCache(std::move(success), std::move(error), "/001/08/3", params);
}

std::shared_ptr<ZQVClassAndColleagueInfoRequest>
ZQVClassAndColleagueInfoRequest::classAndColleagueInfoRequestNetWork() {
  return std::make_shared<ZQVClassAndColleagueInfoRequest>();
}

void ZQVClassAndColleagueInfoRequest::classAndColleagueInfoAction(Success success, ErrorOnly error, Cache cache,
                                                                  const sys::Json& params) {
  // The false stands where colleaguesAction passes true, and the age limit is left to its default.
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/001/04/11", params,
                         false);
}
