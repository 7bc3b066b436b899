#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"

void ZQVSchoolRequest::send(const char* path, bool useCache, Success success, ErrorOnly error, Cache cache,
                            const sys::Json& params) {
  if (!useCache) cache = [](const sys::Json&) {};
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), path, params, useCache);
}

std::shared_ptr<CategoryRequest> CategoryRequest::categoryRequestNetWork() { return std::make_shared<CategoryRequest>(); }

void CategoryRequest::categoryAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, true, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<CategoryListRequest> CategoryListRequest::categoryListRequestNetWork() { return std::make_shared<CategoryListRequest>(); }

void CategoryListRequest::categoryListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, true, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<NewRecommendRequest> NewRecommendRequest::newRecommendRequestNetWork() { return std::make_shared<NewRecommendRequest>(); }

void NewRecommendRequest::newRecommendAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, true, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<CategoryDetailRequest> CategoryDetailRequest::categoryDetailRequestNetWork() { return std::make_shared<CategoryDetailRequest>(); }

void CategoryDetailRequest::categoryDetailAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, true, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<ConnectionRequest> ConnectionRequest::connectionRequestNetWork() { return std::make_shared<ConnectionRequest>(); }

void ConnectionRequest::connectionAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, false, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<CancelConnectionRequest> CancelConnectionRequest::cancelConnectionRequestNetWork() { return std::make_shared<CancelConnectionRequest>(); }

void CancelConnectionRequest::cancelConnectionAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, false, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<ConnectionListRequest> ConnectionListRequest::connectionListRequestNetWork() { return std::make_shared<ConnectionListRequest>(); }

void ConnectionListRequest::connectionListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, false, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<NewSocialRequest> NewSocialRequest::newSocialRequestNetWork() { return std::make_shared<NewSocialRequest>(); }

void NewSocialRequest::newSocialAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, false, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<ZQVScreenNewsRequest> ZQVScreenNewsRequest::screenNewsRequestNetWork() { return std::make_shared<ZQVScreenNewsRequest>(); }

void ZQVScreenNewsRequest::screenNewsAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, false, std::move(success), std::move(error), std::move(cache), params);
}

std::shared_ptr<ZQVAdvertisementListRequest> ZQVAdvertisementListRequest::advertisementListRequestNetWork() { return std::make_shared<ZQVAdvertisementListRequest>(); }

void ZQVAdvertisementListRequest::advertisementListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  send(kPath, true, std::move(success), std::move(error), std::move(cache), params);
}
