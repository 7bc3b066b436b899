/*
 * Adapts callers' closures to the shapes the engine takes: failures lose their reply body, and
 * cached replies are either dropped or sent on to the success closure.
 */
#include "accounts/requests/AccountRequest.h"

BMNetWorkBase::Failure AccountRequest::errorOnly(ErrorOnly error) {
  return [error = std::move(error)](const sys::Json&, const sys::Error& failure) {
    // Calling an empty std::function throws, so this check lets a caller pass no error closure.
    if (error) error(failure);
  };
}

BMNetWorkBase::Cache AccountRequest::noCache() {
  return [](const sys::Json&) {};
}

BMNetWorkBase::Cache AccountRequest::successFirst(const Success& success) {
  return [success](const sys::Json& cached) {
    // The closure holds its own copy of success, so the caller can still move the original into
    // the same request.
    if (success) success(cached);
  };
}
