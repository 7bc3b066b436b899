#pragma once
#include <memory>

#include "kits/ChatClient.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"

// The parent 20001's kit, signed in on `hub` and made the app's kit, its console quiet.
inline std::shared_ptr<kits::LocalChatClient> signedInKit(test::UiEnvironment& env,
                                                          const std::shared_ptr<kits::ChatHub>& hub) {
  hub->registerAccount("20001", "20001");
  auto me = kits::LocalChatClient::create(hub);
  me->registerSDKWithAppKey("vavo#parents", "dev", sys::Json{{"IMKIT_CONFIG_ENABLECONSOLELOGGER", false}});
  me->asyncLogin("20001", "20001", [](const auto&, const auto&) {});
  env.runUntilIdle();
  kits::ChatClient::setSharedInstance(me);
  return me;
}
