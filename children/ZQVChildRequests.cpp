/*
 * Sends the server calls that edit, add, bind and remove children. Each class pairs a factory with
 * action methods that choose a fixed path and pass the caller's parameters on unchanged, through
 * the inherited operationAction() for plain calls or uploadImageAction() for those with a picture.
 * The closures are moved into the call, with the error closure first adapted by errorOnly().
 * Nothing here checks that the parameters hold the keys a path expects, so that is up to the
 * caller; bindParams() is the one helper that builds them.
 */
#include "children/ZQVChildRequests.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace child_requests_detail {
// Both uploads send this same file name, so it can't tell one child's picture from another's.
constexpr const char* kPictureName = "childphone.png";
}

// Makes a new request object on each call, as the other factories here do; no instance is shared
// between callers.
std::shared_ptr<ZQVModificationSexRequest> ZQVModificationSexRequest::modificationSexRequestNetWork() {
  return std::make_shared<ZQVModificationSexRequest>();
}

void ZQVModificationSexRequest::modificationSexAction(Success success, ErrorOnly error, Cache cache,
                                                      const sys::Json& params) {
  // errorOnly() wraps the caller's one-argument closure into the error handler operationAction()
  // takes. The other actions follow the same pattern and differ in their path.
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/8", params, false);
}

std::shared_ptr<ZQVModificationKinshipRequest> ZQVModificationKinshipRequest::modificationKinshipRequestNetWork() {
  return std::make_shared<ZQVModificationKinshipRequest>();
}

void ZQVModificationKinshipRequest::modificationKinshipAction(Success success, ErrorOnly error, Cache cache,
                                                              const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/9", params, false);
}

std::shared_ptr<ZQVModificationBirthdayRequest> ZQVModificationBirthdayRequest::modificationBirthdayRequestNetWork() {
  return std::make_shared<ZQVModificationBirthdayRequest>();
}

void ZQVModificationBirthdayRequest::modificationBirthdayAction(Success success, ErrorOnly error, Cache cache,
                                                                const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/20", params, false);
}

std::shared_ptr<ZQVAddChildRequest> ZQVAddChildRequest::addChildRequestNetWork() {
  return std::make_shared<ZQVAddChildRequest>();
}

// `data` is the picture's content, passed apart from `params`, which carry the child's fields.
// There is no cache closure on this route.
void ZQVAddChildRequest::addChildRequestAction(Success success, ErrorOnly error, const sys::Json& params,
                                               const std::string& data) {
  uploadImageAction(std::move(success), errorOnly(std::move(error)), "/03/14/0", params, data,
                    child_requests_detail::kPictureName);
}

// Creates the child inside a class, without a picture. The method offers its callers no cache
// closure, so an empty one fills that argument of operationAction().
void ZQVAddChildRequest::addChildClassRequestAction(Success success, ErrorOnly error, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), [](const sys::Json&) {}, "/001/04/4", params,
                  false);
}

std::shared_ptr<ZQVModificationChildRequest> ZQVModificationChildRequest::modificationChildRequestNetWork() {
  return std::make_shared<ZQVModificationChildRequest>();
}

void ZQVModificationChildRequest::modificationChildAction(Success success, ErrorOnly error, Cache cache,
                                                          const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/15", params, false);
}

// Posts to the same path as modificationChildAction(); the difference is that the picture goes
// along as an upload. Use the plain action when the picture has not changed, and change the path
// in both places together.
void ZQVModificationChildRequest::modificationChildRequestAction(Success success, ErrorOnly error,
                                                                 const sys::Json& params, const std::string& data) {
  uploadImageAction(std::move(success), errorOnly(std::move(error)), "/03/15", params, data,
                    child_requests_detail::kPictureName);
}

std::shared_ptr<ZQVDeleteChildRequest> ZQVDeleteChildRequest::deleteChildRequestNetWork() {
  return std::make_shared<ZQVDeleteChildRequest>();
}

// Deletes the child itself, named by "childId". Ending only a parent's tie to a child is
// removeChildAction(), which uses other keys and another path.
void ZQVDeleteChildRequest::deleteChildAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/16", params, false);
}

std::shared_ptr<ZQVBangdingChildRequest> ZQVBangdingChildRequest::bangdingChildRequestNetWork() {
  return std::make_shared<ZQVBangdingChildRequest>();
}

// Builds the body for bangdingChildAction(). Pass the password as typed: the digest is made here,
// so a value already hashed would be hashed a second time and no longer match. The other three
// values go in as they are.
sys::Json ZQVBangdingChildRequest::bindParams(const std::string& account, const std::string& typedPassword,
                                              const std::string& relation, const std::string& userId) {
  return {{"account", account}, {"relation", relation}, {"userId", userId}, {"password", sys::md5Hex(typedPassword)}};
}

// Sends `params` untouched, so the password is hashed only if they came from bindParams().
void ZQVBangdingChildRequest::bangdingChildAction(Success success, ErrorOnly error, Cache cache,
                                                  const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/6", params, false);
}

// Binds several children in one call. Its parameters have a different shape, with a "students" map
// in place of an account and password, so bindParams() does not serve it.
void ZQVBangdingChildRequest::bangdingChildAction1(Success success, ErrorOnly error, Cache cache,
                                                   const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/6/0", params, false);
}

std::shared_ptr<ZQVRemoveChildRequest> ZQVRemoveChildRequest::removeChildRequestNetWork() {
  return std::make_shared<ZQVRemoveChildRequest>();
}

// Unbinds one parent from one child, which is why the parameters name both users and the relation.
void ZQVRemoveChildRequest::removeChildAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/10", params, false);
}
