#pragma once
#include <functional>

#include "server/BMNetWorkBase.h"

// Base of the account request classes: the engine plus the closure shapes they use. A request
// object must be kept by its caller until one of its closures has run.
class AccountRequest : public BMNetWorkBase {
 public:
  // The error closure that gets the error alone.
  using ErrorOnly = std::function<void(const sys::Error& error)>;

 protected:
  static Failure errorOnly(ErrorOnly error);
  // The cache closure of requests sent without the reply cache (never called).
  static Cache noCache();
  // A cache closure that hands a cached reply to the success closure before the fresh one comes.
  static Cache successFirst(const Success& success);
};
