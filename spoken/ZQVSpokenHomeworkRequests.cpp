/*
 * Binds each spoken-homework call to its service path: a factory makes the request object, and its
 * action method forwards the closures and parameters to the inherited network calls. The last
 * argument of `operationAction` is true only for the detail request, the one that uses the reply
 * cache.
 */
#include "spoken/ZQVSpokenHomeworkRequests.h"

#include "sys/Json.h"

std::shared_ptr<ZQVSpokenHomeworkDetailRequest> ZQVSpokenHomeworkDetailRequest::spokenHomeworkDetailsNetWork() {
  return std::make_shared<ZQVSpokenHomeworkDetailRequest>();
}

void ZQVSpokenHomeworkDetailRequest::spokenHomeworkDetailsAction(Success success, Failure error, Cache cache,
                                                                 const sys::Json& params) {
  operationAction(std::move(success), std::move(error), std::move(cache), "/001/14/1", params, true);
}

std::shared_ptr<ZQVSpokenHomeWorkFileRequest> ZQVSpokenHomeWorkFileRequest::spokenHomeWorkFileNetWork() {
  return std::make_shared<ZQVSpokenHomeWorkFileRequest>();
}

void ZQVSpokenHomeWorkFileRequest::uploadHomeWorkVoiceAction(Success success, Failure error, const std::string& data,
                                                             const sys::Json& params) {
  // The base call takes the parameters before the file bytes, the reverse of this method's own
  // order.
  uploadImageAction(std::move(success), std::move(error), "/001/14/2", params, data, "homeworkVoice.mp3");
}

std::shared_ptr<ZQVSpokenHomeWorkScoreRequest> ZQVSpokenHomeWorkScoreRequest::spokenHomeWorkScoreNetWork() {
  return std::make_shared<ZQVSpokenHomeWorkScoreRequest>();
}

BMNetWorkBase::Operation ZQVSpokenHomeWorkScoreRequest::spokenHomeworkScoreAction(Success success, Failure error,
                                                                                  const sys::Json& params) {
  // The empty closure fills the cache slot, so the asker hears only through `success` or `error`.
  return operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/001/14/3", params, false);
}

std::shared_ptr<ZQVSumbitSpokenHomeWorkRequest> ZQVSumbitSpokenHomeWorkRequest::sumbitSpokenHomeWorkNetWork() {
  return std::make_shared<ZQVSumbitSpokenHomeWorkRequest>();
}

void ZQVSumbitSpokenHomeWorkRequest::sumbitSpokenHomeWorkAction(Success success, Failure error, const sys::Json& params) {
  // `success` fills two slots and is therefore copied. Moving it into one could leave the other
  // empty, since the order in which arguments are evaluated is not fixed.
  operationAction(success, std::move(error), success, "/001/14/4", params, false);
}
