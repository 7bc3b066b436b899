#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/Error.h"
#include "sys/JsonFwd.h"

namespace kits {
class ChatClient;
class ChatMessage;
struct ChatMessageBody;
enum class ComposeResult;
}  // namespace kits
namespace ui {
class Image;
}
struct ZQVChatGroupModel;
class BaseViewController;

// The JPEG quality the kit uses when it compresses a picture for sending.
struct ChatImageOptions {
  double compressionQuality = 0.6;
};

// Who a chat message goes to and how the chat screen names both sides. `classChatExtDic` is the
// class context of a class chat (an object with at least one key), else null or empty.
struct ChatSendTarget {
  std::string toUsername;  // the other side's messaging id, or the messaging group id
  bool isChatGroup = false;
  bool requireEncryption = false;
  std::shared_ptr<const ZQVChatGroupModel> zqvGroup;
  std::string chatter;  // the other side's user id, or the messaging group id of a group chat
  std::string otherPersonName;
  std::string otherAvatar;
  std::string fromName;  // empty: the signed-in user's personal name
  const sys::Json* classChatExtDic = nullptr;
  std::shared_ptr<kits::ChatClient> client;  // the kit that sends; empty: the shared one
};

// The app's message format. Every chat message carries the extension keys "fromAvatar",
// "fromConversavtionName", "toAvatar", "toConversavtionName" (and "classInfo" in a class chat);
// the command messages "group_msg", "group_notice" and "agree_add_class" carry their own keys.
// Peers of every installation read these keys, so they never change.
class ChatSendHelper {
 public:
  using Message = std::shared_ptr<kits::ChatMessage>;
  using SendError = std::optional<sys::Error>;
  // Told of a command's upload progress (0 to 1); may be empty.
  using Progress = std::function<void(double)>;

  // Chat messages: each returns the message handed to the kit, which the screen shows at once;
  // the kit sends in the background and reports the outcome through the message's state.
  static Message sendTextMessageWithString(const std::string& text, const ChatSendTarget& target);
  static Message sendImageMessageWithImage(const ui::Image& image, const ChatSendTarget& target);
  static Message sendVoice(const kits::ChatMessageBody& voice, const ChatSendTarget& target);
  static Message sendVideo(const kits::ChatMessageBody& video, const ChatSendTarget& target);
  static Message sendLocationLatitude(double latitude, double longitude, const std::string& address,
                                      const ChatSendTarget& target);
  // The step the five above end in: `target.toUsername` receives the one body.
  static Message sendMessage(const kits::ChatMessageBody& body, const ChatSendTarget& target);
  // The extension of a chat message.
  static sys::Json extInfoWithGroup(const ChatSendTarget& target);

  // Command messages, sent synchronously: each returns the kit's error, nothing when sent.
  static SendError sendCmdGroupApplyMessageWithChatter(const std::string& chatter, bool requireEncryption,
                                                       const std::string& groupId, const std::string& groupName,
                                                       const std::string& reason, const std::string& fromUserID,
                                                       const std::string& fromUserName, const std::string& fromAvatar,
                                                       int action);
  static sys::Json cmdExtInfoWithChatter(const std::string& chatter, const std::string& groupId,
                                         const std::string& groupName, const std::string& reason,
                                         const std::string& fromUserID, const std::string& fromUserName,
                                         const std::string& fromAvatar, int action);
  static SendError sendCmdGroupNoticeChatter(const std::string& chatter, const std::string& cmdtitle,
                                             const std::string& cmdcontent, const std::string& cmdsendName,
                                             const std::string& cmdgroupName, const std::string& cmdnoticeid,
                                             const Progress& progress);
  static SendError agreeAddClassChatter(const std::string& chatter, const std::string& cmdtitle,
                                        const std::string& cmdcontent, const std::string& cmdsendName,
                                        const Progress& progress);

  // Friends: the screen variants show their outcome as a hint in `screen`.
  static bool addFriendWithUserID(const std::string& userId, const std::string& message,
                                  const std::shared_ptr<BaseViewController>& screen);
  static bool addFriendWithUserID(const std::string& userId, const std::string& message);
  static bool removeFriendWithUserID(const std::string& userId, bool removeFromRemote,
                                     const std::shared_ptr<BaseViewController>& screen);
  static bool removeFriendWithUserID(const std::string& userId, bool removeFromRemote);

  // Invitations by SMS: the composer when the device sends texts, else a hint.
  static void sendSMS(const std::string& body, const std::vector<std::string>& recipientList,
                      const std::shared_ptr<BaseViewController>& screen);
  // The same, telling `finished` how the composer ended (on the main loop, not when it never opened).
  static void sendSMS(const std::string& body, const std::vector<std::string>& recipientList,
                      const std::shared_ptr<BaseViewController>& screen,
                      std::function<void(kits::ComposeResult result)> finished);
  // The composer finished (any result): it is closed.
  static void messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result,
                                                              const std::shared_ptr<BaseViewController>& screen);
  static std::string addFeiendMsg();
  static std::string addFeiendMsgWithClassUserType(const std::string& userType);
};
