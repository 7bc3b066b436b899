#include "kits/ChatKitShared.h"

#include "kits/ChatClient.h"
#include "sys/Json.h"

namespace kits::chat_kit {

bool isCommand(const ChatMessage& message) {
  return !message.messageBodies.empty() && message.messageBodies.back().type == BodyType::Command;
}

sys::Error notLoggedIn() { return chatError(chat_error::kNotLoggedIn, "尚未登录聊天服务"); }

sys::Json toJson(const PushOptions& options) {
  return sys::Json{{"noDisturbStatus", static_cast<int>(options.noDisturbStatus)},
                   {"noDisturbingStartH", options.noDisturbingStartH},
                   {"noDisturbingEndH", options.noDisturbingEndH},
                   {"displayStyle", options.displayStyle},
                   {"nickname", options.nickname}};
}

PushOptions pushOptionsFrom(const sys::Json& json) {
  PushOptions options;
  if (!json.is_object()) return options;
  try {
    options.noDisturbStatus = static_cast<NoDisturbStatus>(json.value("noDisturbStatus", 0));
    options.noDisturbingStartH = json.value("noDisturbingStartH", options.noDisturbingStartH);
    options.noDisturbingEndH = json.value("noDisturbingEndH", options.noDisturbingEndH);
    options.displayStyle = json.value("displayStyle", 0);
    options.nickname = json.value("nickname", std::string());
  } catch (const sys::Json::exception&) {
    // A damaged setting reads as the defaults.
  }
  return options;
}

}  // namespace kits::chat_kit
