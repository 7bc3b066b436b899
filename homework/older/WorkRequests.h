#pragma once
#include <memory>
#include <string>

#include "server/BMNetWorkBase.h"

// The older homework interface's requests ("/001/06/1" to "/001/06/6"). None reads or writes the
// reply cache; a cache closure passed in is never called.

// "/001/06/1": a child's homework counts.
class WorkCountRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<WorkCountRequest> workCountRequestNetWork();
  Operation workCountAction(Success success, Failure error, Cache cache, const sys::Json& params);
};

// "/001/06/2": the unfinished ("status" "0") or finished ("1") homework.
class WorkListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<WorkListRequest> workListRequestNetWork();
  Operation workListAction(Success success, Failure error, Cache cache, const sys::Json& params);
};

// "/001/06/3": submits ("status" "1") or withdraws ("0") a homework.
class WorkSubmitRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<WorkSubmitRequest> workSubmitRequestNetWork();
  Operation workSubmitAction(Success success, Failure error, Cache cache, const sys::Json& params);
};

// "/001/06/4": one answer picture, as the file "workPicture.png".
class WorkSubmitWithPictureRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<WorkSubmitWithPictureRequest> workSubmitWithPictureRequestNetWork();
  void workSubmitWithPictureAction(Success success, Failure error, const sys::Json& params, const std::string& data);
};

// "/001/06/5": the homework finished today.
class WorkListToDayRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<WorkListToDayRequest> workListToDayRequestNetWork();
  Operation workListToDayAction(Success success, Failure error, Cache cache, const sys::Json& params);
};

// "/001/06/6": the history, paged by "rownum".
class WorkListHistoryRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<WorkListHistoryRequest> workListHistoryRequestNetWork();
  Operation workListHistoryAction(Success success, Failure error, Cache cache, const sys::Json& params);
};
