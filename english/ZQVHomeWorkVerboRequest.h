#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The English section's server paths, one action each. Every action but the treasure-box claim
// keeps its last good reply per parameters, so that a failed transfer can fall back on it.
class ZQVHomeWorkVerboRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVHomeWorkVerboRequest> homeworkVerboNetWork();

  // "/001/16/3" textbooks.
  void verBoTeachingMaterialAction(Success success, Failure error, const sys::Json& params);
  // "/001/16/5" word groups of intensify practice.
  void verBoStrengthenListAction(Success success, Failure error, const sys::Json& params);
  // "/001/16/4" units of a textbook.
  void verBoUnitListAction(Success success, Failure error, const sys::Json& params);
  // "/001/16/2" the month's ranking.
  void verBoIntegralRuleAction(Success success, Failure error, const sys::Json& params);
  // "/001/16/6" claims a unit's treasure box; never stored.
  void verBoGetGiftBagAction(Success success, Failure error, const sys::Json& params);

 private:
  void send(Success success, Failure error, const char* path, const sys::Json& params, bool useCache);
};
