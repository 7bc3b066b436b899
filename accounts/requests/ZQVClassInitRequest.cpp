/*
 * Sends the class, school, city and reference-data calls, each through a small request class that
 * adds only its path and cache choice to the engine's work. Most actions go through
 * operationAction, whose first flag turns the reply cache on or off. The subject, grade, school
 * and area lists use the cache; the rest do not. Params are forwarded unchecked, so the caller
 * must fill in the keys that the path expects.
 */
#include "accounts/requests/ZQVClassInitRequest.h"

#include "sys/Json.h"

std::shared_ptr<ZQVClassInitRequest> ZQVClassInitRequest::classInitRequestNetWork() {
  return std::make_shared<ZQVClassInitRequest>();
}

void ZQVClassInitRequest::classInitAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  // The cache flag is off, so the closure passed as cache is accepted but never run; put nothing
  // there that has to happen.
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/001/04/10", params, false);
}

std::shared_ptr<ZQVSubjectListRequest> ZQVSubjectListRequest::subjectListRequestNetWork() {
  return std::make_shared<ZQVSubjectListRequest>();
}

void ZQVSubjectListRequest::subjectListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  // With the cache on, an earlier list can reach the cache closure before success gets the fresh
  // one, so filling a screen from both must replace the rows, not append them.
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/05/5", params, true);
}

std::shared_ptr<ZQVGradeListRequest> ZQVGradeListRequest::gradeListRequestNetWork() {
  return std::make_shared<ZQVGradeListRequest>();
}

void ZQVGradeListRequest::gradeListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/05/8", params, true);
}

std::shared_ptr<ZQVClassListRequest> ZQVClassListRequest::classListRequestNetWork() {
  return std::make_shared<ZQVClassListRequest>();
}

void ZQVClassListRequest::classListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/001/03/7/0", params, false);
}

std::shared_ptr<ZQVClassInfoRequest> ZQVClassInfoRequest::classInfoRequestNetWork() {
  return std::make_shared<ZQVClassInfoRequest>();
}

void ZQVClassInfoRequest::classInfoAction(Success success, ErrorOnly error, const sys::Json& params) {
  // This helper takes the error-only closure as it is, so the errorOnly wrapper used with
  // operationAction is not needed here.
  postWithoutCache(std::move(success), std::move(error), "/001/04/3", params);
}

std::shared_ptr<ZQVAddChildToClassRequest> ZQVAddChildToClassRequest::addChildToClassRequestNetWork() {
  return std::make_shared<ZQVAddChildToClassRequest>();
}

void ZQVAddChildToClassRequest::addChildToClassAction(Success success, ErrorOnly error, const sys::Json& params) {
  postWithoutCache(std::move(success), std::move(error), "/001/04/4/0", params);
}

std::shared_ptr<ZQVChildAddClassRequest> ZQVChildAddClassRequest::childAddRequestNetWork() {
  return std::make_shared<ZQVChildAddClassRequest>();
}

void ZQVChildAddClassRequest::childAddAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/05/3", params, false);
}

std::shared_ptr<ZQVTeacherAddClassRequest> ZQVTeacherAddClassRequest::teacherAddRequestNetWork() {
  return std::make_shared<ZQVTeacherAddClassRequest>();
}

void ZQVTeacherAddClassRequest::teacherAddAction(Success success, ErrorOnly error, Cache cache,
                                                 const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/05/2", params, false);
}

std::shared_ptr<CityListRequest> CityListRequest::cityListRequestNetWork() { return std::make_shared<CityListRequest>(); }

void CityListRequest::cityListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/00/8", params, false);
}

void CityListRequest::cityAreaListAction(Success success, ErrorOnly error, const sys::Json& params) {
  // The stored tree comes back through the cache road, straight to the caller's success.
  Success stored = success;
  // The copy above has to be made before this call: argument evaluation order is unspecified, so
  // copying and moving success in the same argument list could copy an emptied closure. The second
  // flag lets a stored tree answer the call without a request.
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(stored), "/00/8/0", params, true, true);
}

void CityListRequest::cityAreaRefreshAction(Success success, ErrorOnly error, const sys::Json& params) {
  // The empty cache closure drops the stored tree, so success sees only the fresh one. Leaving out
  // the second flag makes the request go out even when a tree is stored. Keep the path equal to
  // the one in cityAreaListAction, or that method would not find the tree stored here.
  operationAction(std::move(success), errorOnly(std::move(error)), [](const sys::Json&) {}, "/00/8/0", params, true);
}

std::shared_ptr<ZQVSchoolListRequest> ZQVSchoolListRequest::schoolListRequestNetWork() {
  return std::make_shared<ZQVSchoolListRequest>();
}

void ZQVSchoolListRequest::schoolListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/05/7", params, true);
}

void ZQVSchoolListRequest::schoolCityListAction(Success success, ErrorOnly error, Cache cache,
                                                const sys::Json& params) {
  // Only the final "/0" separates this path from the class list's "/001/03/7/0". Unlike
  // schoolListAction it runs without the reply cache, so only success delivers the schools.
  operationAction(std::move(success), errorOnly(std::move(error)), std::move(cache), "/001/03/7", params, false);
}
