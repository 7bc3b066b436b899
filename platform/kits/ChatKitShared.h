#pragma once
#include <optional>
#include <string>

#include "kits/ChatMessage.h"
#include "kits/ChatTypes.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

// What the messaging kits share: the keys of their own settings in the user's store, and small
// helpers.
namespace kits::chat_kit {

inline constexpr const char* kPushOptionsKey = "pushOptions";
inline constexpr const char* kIgnoredGroupsKey = "ignoredGroupIds";

bool isCommand(const ChatMessage& message);
sys::Error notLoggedIn();
sys::Json toJson(const PushOptions& options);
PushOptions pushOptionsFrom(const sys::Json& json);

}  // namespace kits::chat_kit
