#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The learning events of one child in one web learning product ("/001/16/1").
class ZQVAutoLearingModuleListRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVAutoLearingModuleListRequest> autoLearningModuleListNetWork();
  // Sent up to three times, never from the reply cache.
  void requestAutoLearingModuleListAction(Success success, ErrorOnly error, const sys::Json& params);
};
