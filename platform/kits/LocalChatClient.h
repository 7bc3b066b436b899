#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kits/ChatKitBase.h"

namespace kits {

class ChatHub;
class ChatStore;

// The messaging kit that runs in this process: messages travel through a ChatHub, and each
// signed-in user's conversations live in the kit's own store under Library/IMKit.
class LocalChatClient : public ChatKitBase, public std::enable_shared_from_this<LocalChatClient> {
 public:
  static std::shared_ptr<LocalChatClient> create(std::shared_ptr<ChatHub> hub);
  ~LocalChatClient() override;

  // What the kit was told at registration.
  std::string appKey() const;
  std::string apnsCertName() const;
  // The life-cycle calls passed in, by name, in order ("applicationDidEnterBackground", ...).
  std::vector<std::string> lifeCycleCalls() const;
  std::string deviceToken() const;

  void registerSDKWithAppKey(const std::string& appKey, const std::string& apnsCertName,
                             const sys::Json& otherConfig) override;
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

  void asyncLogin(const std::string& username, const std::string& password, LoginCompletion completion) override;
  void asyncLogoff(bool unbindDeviceToken, ErrorCompletion completion = {}) override;
  bool isConnected() const override;
  bool importDataToNewDatabase() override;

  void sendReadAckForMessage(const ChatMessagePtr& message) override;

  void asyncFetchMyGroupsList(GroupsCompletion completion = {}) override;

  std::vector<std::string> buddyList() override;
  std::optional<sys::Error> addBuddy(const std::string& username, const std::string& message) override;
  std::optional<sys::Error> acceptBuddyRequest(const std::string& username) override;
  std::optional<sys::Error> rejectBuddyRequest(const std::string& username, const std::string& reason) override;
  std::optional<sys::Error> removeBuddy(const std::string& username, bool removeFromRemote) override;

 private:
  friend class ChatHub;
  struct State;
  using PendingSend = chat_kit::PendingSend;

  explicit LocalChatClient(std::shared_ptr<ChatHub> hub);
  ChatKitState& kitState() const override;
  std::weak_ptr<ChatKitBase> weakKit() override;
  void syncSendTimedOut(const ChatMessagePtr& message) override;

  // Called by the hub.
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

  // Own steps.
  std::optional<sys::Error> submit(const ChatMessagePtr& message, bool resend, std::shared_ptr<PendingSend> pending) override;
  static void keepOwnThumbnail(const ChatHub& hub, ChatMessageBody& body, const std::filesystem::path& folder);
  // On the main loop, once a send's stills are made: hands the message to the hub in its turn.
  void leaveSendLine(const ChatMessagePtr& message, std::shared_ptr<PendingSend> pending,
                     const std::shared_ptr<ChatStore>& store, const std::vector<std::size_t>& indexes,
                     const std::vector<ChatMessageBody>& stills);
  void download(const ChatMessagePtr& message, ChatMessageBody& body, bool thumbnail, FetchFinish finish) override;
  void recordLifeCycle(const std::string& call);
  std::filesystem::path userFolder() const;
  // Points a film's body at a copy in the kit's own folder.
  void keepOwnFilm(ChatMessageBody& body) const;

  std::shared_ptr<ChatHub> hub_;
  std::unique_ptr<State> d_;
};

}  // namespace kits
