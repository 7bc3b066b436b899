#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// "/001/14/1": the detail of one spoken homework (or of an English unit or practice), with the
// reply cache on: a stored reply goes to the cache closure first, the fresh one to the success.
class ZQVSpokenHomeworkDetailRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSpokenHomeworkDetailRequest> spokenHomeworkDetailsNetWork();
  void spokenHomeworkDetailsAction(Success success, Failure error, Cache cache, const sys::Json& params);
};

// "/001/14/4": hands in a finished spoken homework; only a fresh reply reaches the success closure.
class ZQVSumbitSpokenHomeWorkRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSumbitSpokenHomeWorkRequest> sumbitSpokenHomeWorkNetWork();
  void sumbitSpokenHomeWorkAction(Success success, Failure error, const sys::Json& params);
};
