/*
 * Binds each request class to its server path and passes callbacks and parameters on to the shared
 * request engine. A caller first makes an object with the class's factory method, then calls its
 * action, which returns the engine's operation except for the picture upload.
 */
#include "homework/older/WorkRequests.h"

#include "sys/Json.h"

namespace work_requests_detail {
// A callable that ignores the stored reply, given to the engine in place of the caller's closure.
const BMNetWorkBase::Cache kNoCache = [](const sys::Json&) {};
}  // namespace work_requests_detail

using work_requests_detail::kNoCache;

std::shared_ptr<WorkCountRequest> WorkCountRequest::workCountRequestNetWork() { return std::make_shared<WorkCountRequest>(); }
// Unlike the list and submit requests below, this one passes the caller's `cache` on.
BMNetWorkBase::Operation WorkCountRequest::workCountAction(Success success, Failure error, Cache cache,
                                                           const sys::Json& params) {
  return operationAction(std::move(success), std::move(error), std::move(cache), "/001/06/1", params, false, 0, false);
}

std::shared_ptr<WorkListRequest> WorkListRequest::workListRequestNetWork() { return std::make_shared<WorkListRequest>(); }
// The unnamed Cache parameter is accepted but dropped, so a closure given here is never called.
BMNetWorkBase::Operation WorkListRequest::workListAction(Success success, Failure error, Cache, const sys::Json& params) {
  return operationAction(std::move(success), std::move(error), kNoCache, "/001/06/2", params, false);
}

std::shared_ptr<WorkSubmitRequest> WorkSubmitRequest::workSubmitRequestNetWork() {
  return std::make_shared<WorkSubmitRequest>();
}
BMNetWorkBase::Operation WorkSubmitRequest::workSubmitAction(Success success, Failure error, Cache,
                                                             const sys::Json& params) {
  return operationAction(std::move(success), std::move(error), kNoCache, "/001/06/3", params, false);
}

std::shared_ptr<WorkSubmitWithPictureRequest> WorkSubmitWithPictureRequest::workSubmitWithPictureRequestNetWork() {
  return std::make_shared<WorkSubmitWithPictureRequest>();
}
// `data` carries the picture's bytes, and the file name is the same for each upload. Nothing is
// returned, so the outcome is known only through the two callbacks.
void WorkSubmitWithPictureRequest::workSubmitWithPictureAction(Success success, Failure error, const sys::Json& params,
                                                               const std::string& data) {
  uploadImageAction(std::move(success), std::move(error), "/001/06/4", params, data, "workPicture.png");
}

std::shared_ptr<WorkListToDayRequest> WorkListToDayRequest::workListToDayRequestNetWork() {
  return std::make_shared<WorkListToDayRequest>();
}
BMNetWorkBase::Operation WorkListToDayRequest::workListToDayAction(Success success, Failure error, Cache,
                                                                   const sys::Json& params) {
  return operationAction(std::move(success), std::move(error), kNoCache, "/001/06/5", params, false);
}

std::shared_ptr<WorkListHistoryRequest> WorkListHistoryRequest::workListHistoryRequestNetWork() {
  return std::make_shared<WorkListHistoryRequest>();
}
// Differs from workListToDayAction only in the path; the caller's cache closure is dropped here
// too.
BMNetWorkBase::Operation WorkListHistoryRequest::workListHistoryAction(Success success, Failure error, Cache,
                                                                       const sys::Json& params) {
  return operationAction(std::move(success), std::move(error), kNoCache, "/001/06/6", params, false);
}
