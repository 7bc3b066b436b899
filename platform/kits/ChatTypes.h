#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Small value types of the instant-messaging kit.
namespace kits {

// One-to-one or group, for messages and conversations alike.
enum class ChatType { Chat = 0, GroupChat = 1 };

enum class DeliveryState { Pending = 0, Delivering = 1, Delivered = 2, Failed = 3 };

// State of a message's attachment or thumbnail on this device.
enum class DownloadStatus { Downloading = 0, Succeeded = 1, Failed = 2, Pending = 3 };

// 0 connected, 1 disconnected (the values the app passes on from reachability).
enum class ConnectionState { Connected = 0, Disconnected = 1 };

// Error codes of the kit's errors (domain kChatErrorDomain).
namespace chat_error {
inline constexpr const char* kDomain = "IMKitErrorDomain";
inline constexpr long kGeneral = 1000;
inline constexpr long kInvalidArgument = 1001;
inline constexpr long kNetworkUnavailable = 1002;
inline constexpr long kAuthenticationFailed = 1003;  // wrong password
inline constexpr long kUserNotFound = 1004;
inline constexpr long kServerNotReachable = 1005;
inline constexpr long kNotLoggedIn = 1006;
inline constexpr long kAlreadyLoggedIn = 1007;
inline constexpr long kSendFailed = 1008;
inline constexpr long kSendTimedOut = 1009;
inline constexpr long kFileNotFound = 1010;
inline constexpr long kGroupNotFound = 1011;
inline constexpr long kBuddyRequestNotFound = 1012;
}  // namespace chat_error

struct ChatLoginInfo {
  std::string username;
};

// 0: quiet hours ignored; 1: quiet between the start and end hours; 2: quiet all day.
enum class NoDisturbStatus { Off = 0, Custom = 1, AllDay = 2 };

struct PushOptions {
  NoDisturbStatus noDisturbStatus = NoDisturbStatus::Off;
  int noDisturbingStartH = 22;
  int noDisturbingEndH = 7;
  int displayStyle = 0;  // 0 a plain "new message" text, 1 a summary of the message
  std::string nickname;
  bool operator==(const PushOptions&) const = default;
};

struct ChatGroup {
  std::string groupId;
  std::string groupSubject;
  std::string owner;
  std::vector<std::string> members;
  bool isPushNotificationEnabled = true;
};

// A friend request waiting on the service for its answer: the words it came with and its own id.
// The service hands a waiting request in again at every login, always with the same id; each new
// request, even from the same person, has a new one.
struct BuddyRequest {
  std::string message;
  std::string requestId;
};

// A peer has read one of our messages.
struct ChatReadReceipt {
  std::string messageId;
  std::string chatter;  // the reader
};

}  // namespace kits
