/*
 * Turns the homework calls into sends through the base class, differing in path, cache closure and
 * final cache flag. The child counts and the three lists wrap the caller's success closure as the
 * cache closure, so a stored and a fresh reply arrive by the same route. The lists share one
 * helper that works out from the parameters whether a first page is wanted. The detail and hand-in
 * calls send with an empty cache closure and the flag off.
 */
#include "homework/requests/ZQVUpHomeWorkListRequest.h"

#include "sys/Json.h"

namespace up_homework_list_request_detail {

// A stored reply is handed to the success closure itself.
BMNetWorkBase::Cache cacheToSuccess(const BMNetWorkBase::Success& success) {
  // The closure holds its own copy of the success closure, so it stays valid after the calling
  // method has returned. An empty success closure is skipped, since calling an empty std::function
  // throws.
  return [success](const sys::Json& cached) {
    if (success) success(cached);
  };
}

}  // namespace up_homework_list_request_detail

using up_homework_list_request_detail::cacheToSuccess;

std::shared_ptr<ZQVMyChildsHomeWorkSituationRequest> ZQVMyChildsHomeWorkSituationRequest::myChildsHomeWorkSituationNetWork() {
  return std::make_shared<ZQVMyChildsHomeWorkSituationRequest>();
}

BMNetWorkBase::Operation ZQVMyChildsHomeWorkSituationRequest::myChildsHomeWorkSituationAction(Success success,
                                                                                             Failure error, Cache,
                                                                                             const sys::Json& params) {
  // The success closure is copied, not moved, because it is used twice here: argument evaluation
  // order is unspecified, so a move could leave cacheToSuccess an emptied closure. The caller's
  // own cache closure is unnamed and dropped.
  return operationAction(success, std::move(error), cacheToSuccess(success), "/001/10/1", params, true);
}

std::shared_ptr<ZQVUpHomeWorkListRequest> ZQVUpHomeWorkListRequest::upHomeWorkNetWork() {
  return std::make_shared<ZQVUpHomeWorkListRequest>();
}

BMNetWorkBase::Operation ZQVUpHomeWorkListRequest::listAction(const char* path, Success success, Failure error,
                                                              const sys::Json& params) {
  // Only the presence of the key counts, not its value: {"lastTime": ""} is already a later page,
  // while {} or parameters that are no object count as a first page.
  const bool firstPage = !(params.is_object() && params.contains("lastTime"));
  return operationAction(success, std::move(error), cacheToSuccess(success), path, params, firstPage);
}

BMNetWorkBase::Operation ZQVUpHomeWorkListRequest::noFinishedHomeWorkListAction(Success success, Failure error, Cache,
                                                                               const sys::Json& params) {
  return listAction("/001/12/1", std::move(success), std::move(error), params);
}

BMNetWorkBase::Operation ZQVUpHomeWorkListRequest::outTimeUpHomeWorkListAction(Success success, Failure error, Cache,
                                                                              const sys::Json& params) {
  return listAction("/001/12/2", std::move(success), std::move(error), params);
}

BMNetWorkBase::Operation ZQVUpHomeWorkListRequest::finishedUpHomeWorkListAction(Success success, Failure error, Cache,
                                                                               const sys::Json& params) {
  return listAction("/001/12/3", std::move(success), std::move(error), params);
}

std::shared_ptr<ZQVMyChildsCompleteHomeWorkInfoRequest>
ZQVMyChildsCompleteHomeWorkInfoRequest::myChildsCompleteHomeWorkInfoNetWork() {
  return std::make_shared<ZQVMyChildsCompleteHomeWorkInfoRequest>();
}

BMNetWorkBase::Operation ZQVMyChildsCompleteHomeWorkInfoRequest::myChildsCompleteHomeWorkInfoAction(
    Success success, Failure error, const sys::Json& params) {
  // The reply reaches the success closure only from the send itself; with the flag off, no stored
  // completion is shown first.
  return operationAction(std::move(success), std::move(error), {}, "/001/10/5", params, false);
}

std::shared_ptr<ZQVDownLineHomeWorkDoneRequest> ZQVDownLineHomeWorkDoneRequest::downLineHomeWorkDoneNetWork() {
  return std::make_shared<ZQVDownLineHomeWorkDoneRequest>();
}

BMNetWorkBase::Operation ZQVDownLineHomeWorkDoneRequest::downLineHomeWorkDoneAction(Success success, Failure error,
                                                                                   const sys::Json& params) {
  return operationAction(std::move(success), std::move(error), {}, "/001/13/3", params, false);
}

std::shared_ptr<ZQVSumbitLineDownHomeWorkRequest> ZQVSumbitLineDownHomeWorkRequest::sumbitLineDownHomeWorkNetWork() {
  return std::make_shared<ZQVSumbitLineDownHomeWorkRequest>();
}

BMNetWorkBase::Operation ZQVSumbitLineDownHomeWorkRequest::sumbitLineDownHomeWorkAction(Success success, Failure error,
                                                                                       const sys::Json& params) {
  return operationAction(std::move(success), std::move(error), {}, "/001/13/4", params, false);
}
