#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kits/ChatClient.h"

namespace kits {
namespace chat_kit {
struct PendingSend;
}

class ChatHub;
class ChatStore;

// The messaging kit that runs in this process: messages travel through a ChatHub, and each
// signed-in user's conversations live in the kit's own store under Library/IMKit.
class LocalChatClient : public ChatClient, public std::enable_shared_from_this<LocalChatClient> {
 public:
  static std::shared_ptr<LocalChatClient> create(std::shared_ptr<ChatHub> hub);
  ~LocalChatClient() override;

  // What the kit was told at registration.
  std::string appKey() const;
  std::string apnsCertName() const;
  // The life-cycle calls passed in, by name, in order ("applicationDidEnterBackground", ...).
  std::vector<std::string> lifeCycleCalls() const;
  std::string deviceToken() const;
  // How long a synchronous send waits for its outcome (real seconds).
  void setSendTimeout(double seconds);

  void registerSDKWithAppKey(const std::string& appKey, const std::string& apnsCertName,
                             const sys::Json& otherConfig) override;
  void setIsAutoFetchBuddyList(bool autoFetch) override;
  void applicationDidFinishLaunching(const sys::Json& launchOptions) override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void applicationDidBecomeActive() override;
  void applicationWillResignActive() override;
  void applicationWillTerminate() override;
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) override;
  void didFailToRegisterForRemoteNotificationsWithError(const sys::Error& error) override;
  void didReceiveLocalNotification(const sys::Json& userInfo) override;
  void didReceiveRemoteNotification(const sys::Json& userInfo) override;

  void addDelegate(const std::shared_ptr<ChatDelegate>& delegate) override;
  void removeDelegate(const ChatDelegate* delegate) override;

  void asyncLogin(const std::string& username, const std::string& password, LoginCompletion completion) override;
  void asyncLogoff(bool unbindDeviceToken, ErrorCompletion completion = {}) override;
  bool isLoggedIn() const override;
  bool isConnected() const override;
  std::optional<ChatLoginInfo> loginInfo() const override;
  bool importDataToNewDatabase() override;
  void loadDataFromDatabase() override;

  std::vector<ChatConversationPtr> conversations() override;
  ChatConversationPtr conversationForChatter(const std::string& chatter, ChatType type) override;
  bool removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat) override;

  void asyncSendMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) override;
  void asyncResendMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) override;
  std::optional<sys::Error> sendMessage(const ChatMessagePtr& message) override;
  void sendReadAckForMessage(const ChatMessagePtr& message) override;
  void asyncFetchMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) override;
  void asyncFetchMessageThumbnail(const ChatMessagePtr& message, MessageCompletion completion = {}) override;

  std::vector<ChatGroup> groupList() override;
  std::optional<ChatGroup> groupWithId(const std::string& groupId) override;
  void asyncFetchMyGroupsList(GroupsCompletion completion = {}) override;
  std::optional<sys::Error> ignoreGroupPushNotification(const std::string& groupId, bool ignore) override;
  std::vector<std::string> ignoredGroupIds() override;

  std::vector<std::string> buddyList() override;
  std::optional<sys::Error> addBuddy(const std::string& username, const std::string& message) override;
  std::optional<sys::Error> acceptBuddyRequest(const std::string& username) override;
  std::optional<sys::Error> rejectBuddyRequest(const std::string& username, const std::string& reason) override;
  std::optional<sys::Error> removeBuddy(const std::string& username, bool removeFromRemote) override;

  PushOptions pushNotificationOptions() override;
  std::optional<sys::Error> updatePushOptions(const PushOptions& options) override;

 private:
  friend class ChatHub;
  struct State;
  using PendingSend = chat_kit::PendingSend;

  explicit LocalChatClient(std::shared_ptr<ChatHub> hub);

  // Called by the hub.
  std::string username() const;
  void receive(ChatMessage message);
  // Both give the ids of the messages now stored here or handed over (commands).
  std::vector<std::string> receiveOffline(std::vector<ChatMessage> messages);
  std::vector<std::string> deliverIncoming(std::vector<ChatMessage> messages, bool offline);
  void sendSettled(const std::string& messageId, const std::optional<sys::Error>& error);
  void readAckReceived(const std::string& messageId, const std::string& reader);
  void endSession(bool removedFromServer);
  void connectionChanged(ConnectionState state);
  void groupLeft(const ChatGroup& group, const std::string& reason);
  void groupsChanged();
  void groupInfoUpdated(const ChatGroup& group, const std::optional<sys::Error>& error);
  void notify(std::function<void(ChatDelegate&)> event);

  // Own steps.
  std::optional<sys::Error> submit(const ChatMessagePtr& message, bool resend, std::shared_ptr<PendingSend> pending);
  static void keepOwnThumbnail(const ChatHub& hub, ChatMessageBody& body, const std::filesystem::path& folder);
  // On the main loop, once a send's stills are made: hands the message to the hub in its turn.
  void leaveSendLine(const ChatMessagePtr& message, std::shared_ptr<PendingSend> pending,
                     const std::shared_ptr<ChatStore>& store, const std::vector<std::size_t>& indexes,
                     const std::vector<ChatMessageBody>& stills);
  void fetch(const ChatMessagePtr& message, bool thumbnail, MessageCompletion completion);
  void recordLifeCycle(const std::string& call);
  ChatConversationPtr conversationLocked(const std::string& chatter, ChatType type, bool* created);
  std::shared_ptr<ChatStore> store() const;
  std::filesystem::path userFolder() const;
  // Points a film's body at a copy in the kit's own folder.
  void keepOwnFilm(ChatMessageBody& body) const;
  void notifyUnreadChanged();

  std::shared_ptr<ChatHub> hub_;
  std::unique_ptr<State> d_;
  mutable std::mutex mutex_;
};

}  // namespace kits
