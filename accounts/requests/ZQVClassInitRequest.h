#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The class and reference-data calls of the service. Each class makes a fresh instance per use;
// the caller keeps it (or captures it in its closures) until a closure has run. Error closures get
// the error alone. Actions with a cache closure in their signature call it only where the reply
// cache is on for their path.

// The signed-in user's class set-up ("/001/04/10"); no reply cache, so its cache closure never runs.
class ZQVClassInitRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVClassInitRequest> classInitRequestNetWork();
  void classInitAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Subject id -> name ("/05/5"), reply cache on.
class ZQVSubjectListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSubjectListRequest> subjectListRequestNetWork();
  void subjectListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Grade id -> name ("/05/8"), reply cache on.
class ZQVGradeListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVGradeListRequest> gradeListRequestNetWork();
  void gradeListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Class id -> name ("/001/03/7/0"), no reply cache.
class ZQVClassListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVClassListRequest> classListRequestNetWork();
  void classListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// One class looked up by its code ("/001/04/3", {"classCode"}).
class ZQVClassInfoRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVClassInfoRequest> classInfoRequestNetWork();
  void classInfoAction(Success success, ErrorOnly error, const sys::Json& params);
};

// Puts a parent's child into a class ("/001/04/4/0", {"userId", "classCode", "studentIds": [id]}).
class ZQVAddChildToClassRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVAddChildToClassRequest> addChildToClassRequestNetWork();
  void addChildToClassAction(Success success, ErrorOnly error, const sys::Json& params);
};

// A child joining a class ("/05/3").
class ZQVChildAddClassRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVChildAddClassRequest> childAddRequestNetWork();
  void childAddAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// A teacher joining a class ("/05/2", {"userId", "classCode", "subjects": [ids]}).
class ZQVTeacherAddClassRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVTeacherAddClassRequest> teacherAddRequestNetWork();
  void teacherAddAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Cities ("/00/8") and the area tree ("/00/8/0").
class CityListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<CityListRequest> cityListRequestNetWork();
  void cityListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
  // Once a reply is stored, every call hands it to `success` at once and sends nothing.
  void cityAreaListAction(Success success, ErrorOnly error, const sys::Json& params);
  // Asks the service even when a reply is stored, and stores the new one.
  void cityAreaRefreshAction(Success success, ErrorOnly error, const sys::Json& params);
};

// Schools ("/05/7", reply cache on) and the schools of one area ("/001/03/7", {"areaCode"}).
class ZQVSchoolListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSchoolListRequest> schoolListRequestNetWork();
  void schoolListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
  void schoolCityListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
