#pragma once
#include <functional>
#include <memory>

#include "server/BMNetWorkBase.h"

// Joins the signed-in user to the groups of their classes ("/001/03/10").
class ZQVOneKeyAddGroupRequest : public BMNetWorkBase {
 public:
  using ErrorOnly = std::function<void(const sys::Error& error)>;
  static std::shared_ptr<ZQVOneKeyAddGroupRequest> oneKeyAddGroupRequestNetWork();
  void oneKeyAddGroupAction(Success success, ErrorOnly error, const sys::Json& params);
};
