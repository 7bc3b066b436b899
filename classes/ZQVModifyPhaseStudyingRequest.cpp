#include "classes/ZQVModifyPhaseStudyingRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVModifyPhaseStudyingRequest> ZQVModifyPhaseStudyingRequest::modifyPhaseStudyingRequestNetWork() {
  return std::make_shared<ZQVModifyPhaseStudyingRequest>();
}

void ZQVModifyPhaseStudyingRequest::modifyPhaseStudyingAction(Success success, ErrorOnly error,
                                                              const sys::Json& params) {
  postWithoutCache(std::move(success), std::move(error), "/03/12", params);
}

std::shared_ptr<ZQVPhaseOfStudyingListRequest> ZQVPhaseOfStudyingListRequest::phaseOfStudyingListRequestNetWork() {
  return std::make_shared<ZQVPhaseOfStudyingListRequest>();
}

void ZQVPhaseOfStudyingListRequest::phaseOfStudyingListAction(Success success, ErrorOnly error) {
  postWithoutCache(std::move(success), std::move(error), "/03/13", nullptr);
}
