#pragma once
#include <memory>
#include <string>

#include "accounts/requests/ZQVKinshipListRequest.h"
#include "server/BMNetWorkBase.h"

// The calls that add, bind, edit and remove a parent's children. None is cached or retried; the
// cache closures of the plain actions are never called. Error closures get the error alone.
// Uploads carry the child's picture as the file "childphone.png".

// A child's sex ("/03/8", {"userId", "sex": "1" boy or "2" girl, "isCurUser": "0"}).
class ZQVModificationSexRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVModificationSexRequest> modificationSexRequestNetWork();
  void modificationSexAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// The parent's relation to a child ("/03/9", {"userId", "childUserId", "relation"}).
class ZQVModificationKinshipRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVModificationKinshipRequest> modificationKinshipRequestNetWork();
  void modificationKinshipAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// A child's birthday ("/03/20", {"userId", "birthday"}).
class ZQVModificationBirthdayRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVModificationBirthdayRequest> modificationBirthdayRequestNetWork();
  void modificationBirthdayAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// A new child with its picture ("/03/14/0", upload), or a new child made inside a class
// ("/001/04/4", {"classCode", "studentName", "userId", "relation"}).
class ZQVAddChildRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVAddChildRequest> addChildRequestNetWork();
  void addChildRequestAction(Success success, ErrorOnly error, const sys::Json& params, const std::string& data);
  void addChildClassRequestAction(Success success, ErrorOnly error, const sys::Json& params);
};

// A child's details ("/03/15"), plain or with a new picture.
class ZQVModificationChildRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVModificationChildRequest> modificationChildRequestNetWork();
  void modificationChildAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
  void modificationChildRequestAction(Success success, ErrorOnly error, const sys::Json& params,
                                      const std::string& data);
};

// Deletes a child ("/03/16", {"childId"}).
class ZQVDeleteChildRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVDeleteChildRequest> deleteChildRequestNetWork();
  void deleteChildAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Binds a child's account ("/03/6") or the children found for a phone ("/03/6/0",
// {"userId", "students": {child id: relation id}}).
class ZQVBangdingChildRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVBangdingChildRequest> bangdingChildRequestNetWork();
  // The parameters of "/03/6": the password goes out only as its MD5 digest.
  static sys::Json bindParams(const std::string& account, const std::string& typedPassword,
                              const std::string& relation, const std::string& userId);
  void bangdingChildAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
  void bangdingChildAction1(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// Unbinds a child ("/03/10", {"userId", "childUserId", "relation"}).
class ZQVRemoveChildRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVRemoveChildRequest> removeChildRequestNetWork();
  void removeChildAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
