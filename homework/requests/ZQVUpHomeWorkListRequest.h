#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The homework side's plain requests. The cached forms never call their cache closure: a stored
// reply goes to the success closure at once, before the request is sent, so a caller may hear
// twice (stored first, fresh later), or the stored reply and then the error.

// "/001/10/1": the homework counts of every child; the reply cache is always used.
class ZQVMyChildsHomeWorkSituationRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVMyChildsHomeWorkSituationRequest> myChildsHomeWorkSituationNetWork();
  Operation myChildsHomeWorkSituationAction(Success success, Failure error, Cache cache, const sys::Json& params);
};

// The unfinished ("/001/12/1"), expired ("/001/12/2") and finished ("/001/12/3") lists; the reply
// cache is used exactly when the parameters hold no "lastTime" (a first page).
class ZQVUpHomeWorkListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVUpHomeWorkListRequest> upHomeWorkNetWork();
  Operation noFinishedHomeWorkListAction(Success success, Failure error, Cache cache, const sys::Json& params);
  Operation outTimeUpHomeWorkListAction(Success success, Failure error, Cache cache, const sys::Json& params);
  Operation finishedUpHomeWorkListAction(Success success, Failure error, Cache cache, const sys::Json& params);

 private:
  Operation listAction(const char* path, Success success, Failure error, const sys::Json& params);
};

// "/001/10/5": the completion of a finished homework.
class ZQVMyChildsCompleteHomeWorkInfoRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVMyChildsCompleteHomeWorkInfoRequest> myChildsCompleteHomeWorkInfoNetWork();
  Operation myChildsCompleteHomeWorkInfoAction(Success success, Failure error, const sys::Json& params);
};

// "/001/13/3": the details of an offline homework.
class ZQVDownLineHomeWorkDoneRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVDownLineHomeWorkDoneRequest> downLineHomeWorkDoneNetWork();
  Operation downLineHomeWorkDoneAction(Success success, Failure error, const sys::Json& params);
};

// "/001/13/4": hands in an offline homework.
class ZQVSumbitLineDownHomeWorkRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSumbitLineDownHomeWorkRequest> sumbitLineDownHomeWorkNetWork();
  Operation sumbitLineDownHomeWorkAction(Success success, Failure error, const sys::Json& params);
};
