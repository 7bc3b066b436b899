#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "kits/ChatTypes.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

namespace kits {

class ChatDelegate;

// The instant-messaging kit: registration, login, conversations, messages, groups, friends and
// push options. Completions and delegate calls arrive on the main loop.
class ChatClient {
 public:
  using LoginCompletion =
      std::function<void(const std::optional<ChatLoginInfo>& info, const std::optional<sys::Error>& error)>;
  using ErrorCompletion = std::function<void(const std::optional<sys::Error>& error)>;
  using MessageCompletion =
      std::function<void(const ChatMessagePtr& message, const std::optional<sys::Error>& error)>;
  using GroupsCompletion =
      std::function<void(const std::vector<ChatGroup>& groups, const std::optional<sys::Error>& error)>;

  virtual ~ChatClient() = default;

  // The kit the app talks to; by default a local kit on the shared hub.
  static std::shared_ptr<ChatClient> sharedInstance();
  static void setSharedInstance(std::shared_ptr<ChatClient> client);

  // --- Registration and the application's life cycle ---
  virtual void registerSDKWithAppKey(const std::string& appKey, const std::string& apnsCertName,
                                     const sys::Json& otherConfig) = 0;
  virtual void setIsAutoFetchBuddyList(bool autoFetch) = 0;
  virtual void applicationDidFinishLaunching(const sys::Json& launchOptions) = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void applicationDidBecomeActive() = 0;
  virtual void applicationWillResignActive() = 0;
  virtual void applicationWillTerminate() = 0;
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) = 0;
  virtual void didFailToRegisterForRemoteNotificationsWithError(const sys::Error& error) = 0;
  virtual void didReceiveLocalNotification(const sys::Json& userInfo) = 0;
  virtual void didReceiveRemoteNotification(const sys::Json& userInfo) = 0;

  // --- Delegates: each held weakly; one that died is skipped ---
  virtual void addDelegate(const std::shared_ptr<ChatDelegate>& delegate) = 0;
  virtual void removeDelegate(const ChatDelegate* delegate) = 0;

  // --- Login ---
  virtual void asyncLogin(const std::string& username, const std::string& password, LoginCompletion completion) = 0;
  virtual void asyncLogoff(bool unbindDeviceToken, ErrorCompletion completion = {}) = 0;
  virtual bool isLoggedIn() const = 0;
  virtual bool isConnected() const = 0;
  virtual std::optional<ChatLoginInfo> loginInfo() const = 0;
  virtual bool importDataToNewDatabase() = 0;
  virtual void loadDataFromDatabase() = 0;

  // --- Conversations ---
  virtual std::vector<ChatConversationPtr> conversations() = 0;
  // The conversation with `chatter`, made when there is none yet; nullptr when not logged in.
  virtual ChatConversationPtr conversationForChatter(const std::string& chatter, ChatType type) = 0;
  // Removes the stored conversation (and its messages when `deleteMessages`). With `append2Chat`
  // the in-memory list loses it too and the delegates hear of the changed list; without, the
  // in-memory list is not updated and conversations() still holds it until the next login. False
  // when the kit holds no such conversation.
  virtual bool removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat) = 0;

  // --- Messages ---
  virtual void asyncSendMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) = 0;
  virtual void asyncResendMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) = 0;
  // Sends and waits for the outcome; meant for worker queues, never the main thread.
  virtual std::optional<sys::Error> sendMessage(const ChatMessagePtr& message) = 0;
  virtual void sendReadAckForMessage(const ChatMessagePtr& message) = 0;
  virtual void asyncFetchMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) = 0;
  virtual void asyncFetchMessageThumbnail(const ChatMessagePtr& message, MessageCompletion completion = {}) = 0;

  // --- Groups ---
  virtual std::vector<ChatGroup> groupList() = 0;
  virtual std::optional<ChatGroup> groupWithId(const std::string& groupId) = 0;
  virtual void asyncFetchMyGroupsList(GroupsCompletion completion = {}) = 0;
  virtual std::optional<sys::Error> ignoreGroupPushNotification(const std::string& groupId, bool ignore) = 0;
  virtual std::vector<std::string> ignoredGroupIds() = 0;

  // --- Friends ---
  virtual std::vector<std::string> buddyList() = 0;
  virtual std::optional<sys::Error> addBuddy(const std::string& username, const std::string& message) = 0;
  virtual std::optional<sys::Error> acceptBuddyRequest(const std::string& username) = 0;
  virtual std::optional<sys::Error> rejectBuddyRequest(const std::string& username, const std::string& reason) = 0;
  virtual std::optional<sys::Error> removeBuddy(const std::string& username, bool removeFromRemote) = 0;

  // --- Push options ---
  virtual PushOptions pushNotificationOptions() = 0;
  virtual std::optional<sys::Error> updatePushOptions(const PushOptions& options) = 0;
};

// An error of the kit's domain; its description is a sentence the app may show as it stands.
sys::Error chatError(long code, const std::string& description);

}  // namespace kits
