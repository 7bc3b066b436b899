#pragma once
#include <cstdint>
#include <memory>

#include "server/BMNetWorkBase.h"

// Registers this device for pushes with the service ("/002/01/1"). Calls are counted and the
// registrations go out one at a time: each call leads to one request, sent after the previous one
// has finished. Main loop only.
class LoginVoradEduzRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<LoginVoradEduzRequest> loginVoradEduzRequestNetWork();
  // Asks for one registration.
  static void loginVoradEduz();
  // Runs one registration now.
  static void loginVoradEduzQue();
  // Registrations asked for and not yet finished (between tests: reset to 0).
  static std::int64_t pendingCount();
  static void resetPendingCount();

  void loginVoradEduzRequestAction(Success success, Failure error, const sys::Json& params);
};
