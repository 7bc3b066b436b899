/*
 * Declares the relation list call; it still takes a params object, which is forwarded to the
 * engine as given.
 */
#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// Relation id -> name ("/04/4"); sent without parameters.
class ZQVKinshipListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVKinshipListRequest> kinshipListRequestNetWork();
  void kinshipListAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
