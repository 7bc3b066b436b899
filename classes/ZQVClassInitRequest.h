#pragma once
#include <functional>
#include <memory>

#include "server/BMNetWorkBase.h"

// Asks the service to set up the signed-in user's classes ("/001/04/10").
class ZQVClassInitRequest : public BMNetWorkBase {
 public:
  using ErrorOnly = std::function<void(const sys::Error& error)>;
  static std::shared_ptr<ZQVClassInitRequest> classInitRequestNetWork();
  void classInitAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// The subject list, id to name ("/05/5"), kept in the reply cache.
class ZQVSubjectListRequest : public BMNetWorkBase {
 public:
  using ErrorOnly = std::function<void(const sys::Error& error)>;
  static std::shared_ptr<ZQVSubjectListRequest> subjectListRequestNetWork();
  void subjectListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
