/*
 * Sends the group requests. Each simple action hands its closures, path and parameters to one of
 * three helpers, which fit them to the base class: a plain send, a send through the counting
 * operation, and one that also passes on a stored reply. A macro writes the factory and the action
 * of these requests. Creating a group is written by hand, because the kind of failure decides
 * whether it is tried again.
 */
#include "groups/ZQVGroupRequests.h"

#include "sys/Error.h"
#include "sys/Json.h"

namespace group_requests_detail {

// Drops the reply that comes with a failure, since these callers take only the error. An empty
// closure is allowed and is tested when the failure arrives.
BMNetWorkBase::Failure onlyTheError(BMNetWorkBase::ErrorOnly error) {
  return [error = std::move(error)](const sys::Json&, const sys::Error& failure) {
    if (error) error(failure);
  };
}

void plain(BMNetWorkBase& request, BMNetWorkBase::Success success, BMNetWorkBase::ErrorOnly error, const char* path,
           const sys::Json& params) {
  request.operationAction(std::move(success), onlyTheError(std::move(error)), [](const sys::Json&) {}, path, params,
                          false);
}

// The request must already be owned by a shared_ptr, as the factories arrange, or shared_from_this
// throws. Both closures hold `keep`, so the request lives as long as either of them.
void retried(BMNetWorkBase& request, BMNetWorkBase::Success success, BMNetWorkBase::ErrorOnly error, const char* path,
             const sys::Json& params) {
  // The running call keeps its request, whose attempt count the retries need.
  auto keep = request.shared_from_this();
  request.operationActionCount(
      [keep, success = std::move(success)](const sys::Json& reply) {
        if (success) success(reply);
      },
      [keep, error = std::move(error)](const sys::Json&, const sys::Error& failure) {
        if (error) error(failure);
      },
      [](const sys::Json&) {}, path, params, false);
}

void cachedFirst(BMNetWorkBase& request, BMNetWorkBase::Success success, BMNetWorkBase::ErrorOnly error,
                 const char* path, const sys::Json& params) {
  // Copied before `success` is moved from below, so that the stored reply and the fresh one each
  // have a closure. The caller's closure can therefore run twice for one action.
  auto forward = success;
  request.operationAction(
      std::move(success), onlyTheError(std::move(error)),
      [forward](const sys::Json& cached) {
        if (forward) forward(cached);
      },
      path, params, true, 0.0, false);
}

}  // namespace group_requests_detail

// `form` must name a helper in group_requests_detail. For the first entry below, addGroupAction
// calls retried with the path "/05/11".
#define VAVO_GROUP_REQUEST_IMPL(Class, factory, action, form, path)                                   \
  std::shared_ptr<Class> Class::factory() { return std::make_shared<Class>(); }                       \
  void Class::action(Success success, ErrorOnly error, const sys::Json& params) {                     \
    group_requests_detail::form(*this, std::move(success), std::move(error), path, params);           \
  }

VAVO_GROUP_REQUEST_IMPL(ZQVAddGroupRequest, addGroupRequestNetWork, addGroupAction, retried, "/05/11")
VAVO_GROUP_REQUEST_IMPL(ZQVAddClassGroupRequest, addClassGroupRequestNetWork, addClassGroupAction, retried, "/05/6")
VAVO_GROUP_REQUEST_IMPL(ZQVBatchAddGroupRequest, batchAddGroupRequestNetWork, batchAddGroupAction, plain,
                        "/001/03/17/1")
VAVO_GROUP_REQUEST_IMPL(ZQVModifyGroupNameRequest, modifyGroupNameRequestNetWork, modifyGroupNameAction, plain, "/05/16")
VAVO_GROUP_REQUEST_IMPL(ZQVModifyGroupNickNameRequest, modifyGroupNickNameRequestNetWork, modifyGroupNickNameAction,
                        plain, "/05/15")
VAVO_GROUP_REQUEST_IMPL(ZQVQuitGroupRequest, quitGroupRequestNetWork, quitGroupAction, plain, "/05/12")
VAVO_GROUP_REQUEST_IMPL(ZQVKickOutGroupRequest, kickOutGroupRequestNetWork, kickOutGroupAction, plain, "/05/18")
VAVO_GROUP_REQUEST_IMPL(ZQVSearchGroupRequest, searchGroupRequestNetWork, searchGroupAction, plain, "/05/19")
VAVO_GROUP_REQUEST_IMPL(ZQVCreationGroupCountRequest, creationGroupCountRequestNetWork, creationGroupCountAction,
                        cachedFirst, "/001/03/18")

#undef VAVO_GROUP_REQUEST_IMPL

std::shared_ptr<ZQVCreationGroupRequest> ZQVCreationGroupRequest::creationGroupRequestNetWork() {
  return std::make_shared<ZQVCreationGroupRequest>();
}

bool ZQVCreationGroupRequest::neverReachedTheService(const sys::Error& error) {
  // The domain is tested first, because a code has its meaning only within its domain.
  if (error.domain != sys::url_error::kDomain) return false;
  return error.code == sys::url_error::kCannotConnectToHost || error.code == sys::url_error::kNotConnectedToInternet;
}

void ZQVCreationGroupRequest::creationGroupAction(Success success, ErrorOnly error, const sys::Json& params) {
  attempt(std::move(success), std::move(error), params, kAttempts);
}

// `left` counts this attempt too. If no connection is ever made it runs 3, 2, 1, and the failure
// at 1 goes to the caller.
void ZQVCreationGroupRequest::attempt(Success success, ErrorOnly error, sys::Json params, int left) {
  // The running call keeps its request, as every request's operation does.
  auto self = std::static_pointer_cast<ZQVCreationGroupRequest>(shared_from_this());
  // `success` is copied, not moved, because the failure closure needs it for the next attempt.
  operationAction(
      success,
      [self, success, error, params, left](const sys::Json&, const sys::Error& failure) {
        if (left > 1 && neverReachedTheService(failure)) {
          // The caller hears nothing of a failure that is followed by another attempt.
          self->attempt(success, error, params, left - 1);
          return;
        }
        if (error) error(failure);
      },
      [](const sys::Json&) {}, "/001/03/10", params, false);
}
