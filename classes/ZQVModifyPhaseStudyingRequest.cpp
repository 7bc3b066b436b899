/*
 * Two requests about the phase of studying: one posts a change without the cache, the other
 * fetches the list of phases through operationAction.
 */
#include "classes/ZQVModifyPhaseStudyingRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVModifyPhaseStudyingRequest> ZQVModifyPhaseStudyingRequest::modifyPhaseStudyingRequestNetWork() {
  return std::make_shared<ZQVModifyPhaseStudyingRequest>();
}

// Takes no cache callback, because postWithoutCache has no cached reply to deliver.
void ZQVModifyPhaseStudyingRequest::modifyPhaseStudyingAction(Success success, ErrorOnly error,
                                                              const sys::Json& params) {
  postWithoutCache(std::move(success), std::move(error), "/03/12", params);
}

std::shared_ptr<ZQVPhaseStudyingListRequest> ZQVPhaseStudyingListRequest::phaseStudyingListRequestNetWork() {
  return std::make_shared<ZQVPhaseStudyingListRequest>();
}

// The final true turns the reply cache on, so the caller supplies a cache callback as well;
// errorOnly adapts the one-argument error callback to what operationAction takes.
void ZQVPhaseStudyingListRequest::phaseStudyingListAction(Success success, ErrorOnly error, Cache cache,
                                                          const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/03/13", params, true);
}
