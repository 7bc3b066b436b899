#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kits/ChatClient.h"
#include "kits/ChatKitShared.h"

namespace kits {

class ChatStore;

// What both messaging kits hold of a session, alike.
struct ChatKitState {
  std::string appKey;
  bool registered = false;
  bool autoFetchBuddyList = false;
  double sendTimeout = 10.0;  // how long a synchronous send waits (real seconds)
  chat_kit::ChatDelegateList delegates;

  // The session of the signed-in user.
  std::string username;
  bool loggedIn = false;
  bool loggingIn = false;
  std::shared_ptr<ChatStore> store;
  std::map<std::string, ChatConversationPtr> conversations;
  std::vector<ChatGroup> groups;
  PushOptions pushOptions;
};

// The part of the interface the in-process kit and the server's kit answer alike, from the state
// each holds (its own State derives from ChatKitState): delegates, conversations of the store, the
// group list and its push settings, push options, and sends that wait for their outcome. The state
// is guarded by `mutex_`.
class ChatKitBase : public ChatClient {
 public:
  // How long a synchronous send waits for its outcome (real seconds).
  void setSendTimeout(double seconds);

  void setIsAutoFetchBuddyList(bool autoFetch) override;
  void addDelegate(const std::shared_ptr<ChatDelegate>& delegate) override;
  void removeDelegate(const ChatDelegate* delegate) override;
  bool isLoggedIn() const override;
  std::optional<ChatLoginInfo> loginInfo() const override;
  void loadDataFromDatabase() override;

  std::vector<ChatConversationPtr> conversations() override;
  ChatConversationPtr conversationForChatter(const std::string& chatter, ChatType type) override;
  bool removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat) override;

  void asyncSendMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) override;
  void asyncResendMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) override;
  std::optional<sys::Error> sendMessage(const ChatMessagePtr& message) override;
  void asyncFetchMessage(const ChatMessagePtr& message, MessageCompletion completion = {}) override;
  void asyncFetchMessageThumbnail(const ChatMessagePtr& message, MessageCompletion completion = {}) override;

  std::vector<ChatGroup> groupList() override;
  std::optional<ChatGroup> groupWithId(const std::string& groupId) override;
  std::optional<sys::Error> ignoreGroupPushNotification(const std::string& groupId, bool ignore) override;
  std::vector<std::string> ignoredGroupIds() override;

  PushOptions pushNotificationOptions() override;
  std::optional<sys::Error> updatePushOptions(const PushOptions& options) override;

 protected:
  // `conversationsNeedSession`: the conversation list is empty while no session is open, even with
  // the user's store still at hand.
  explicit ChatKitBase(bool conversationsNeedSession) : conversationsNeedSession_(conversationsNeedSession) {}

  virtual ChatKitState& kitState() const = 0;
  virtual std::weak_ptr<ChatKitBase> weakKit() = 0;
  // Starts a send of a message (never null); why it could not, when it could not.
  virtual std::optional<sys::Error> submit(const ChatMessagePtr& message, bool resend,
                                           std::shared_ptr<chat_kit::PendingSend> pending) = 0;
  // A synchronous send gave up waiting.
  virtual void syncSendTimedOut(const ChatMessagePtr&) {}
  using FetchFinish = std::function<void(const std::optional<sys::Error>&)>;
  // Fetches the file of `body` (of `message`), its thumbnail when `thumbnail`; `finish` ends it.
  virtual void download(const ChatMessagePtr& message, ChatMessageBody& body, bool thumbnail, FetchFinish finish) = 0;

  // On the main loop, once a download into `target` ended: the body, the store and the delegates
  // learn of it; a failed download leaves no file behind.
  void downloadEnded(const ChatMessagePtr& message, bool thumbnail, bool ok, const std::filesystem::path& target,
                     const FetchFinish& finish);
  // Fetches a message's attachment (or thumbnail) for the signed-in user.
  void fetch(const ChatMessagePtr& message, bool thumbnail, MessageCompletion completion);
  // What a send starts from: the session it is written in.
  struct SendSession {
    bool loggedIn = false;
    std::shared_ptr<ChatStore> store;
    std::string user;
  };
  SendSession sendSession() const;
  // Puts the conversation of a message just stored on the list; true when it is new there.
  bool listConversationOf(const ChatMessage& message, const std::shared_ptr<ChatStore>& store);
  // After incoming messages (and commands) were stored or handed over: the thumbnails and voices are
  // fetched at once (a thumbnail only with its address when `thumbnailNeedsAddress`), the delegates
  // hear of them, of a new conversation and of the unread count.
  void afterIncoming(const std::vector<ChatMessagePtr>& received, const std::vector<ChatMessagePtr>& commands,
                     bool offline, bool newConversation, bool thumbnailNeedsAddress);
  void announceConversationList();

  std::string username() const;
  std::shared_ptr<ChatStore> store() const;
  void notify(std::function<void(ChatDelegate&)> event);
  void notifyUnreadChanged();
  // The kit's object of one conversation, made when missing (`created` says so). The caller holds
  // `mutex_`.
  ChatConversationPtr conversationLocked(const std::string& chatter, ChatType type, bool* created);

  mutable std::mutex mutex_;

 private:
  std::optional<sys::Error> startSend(const ChatMessagePtr& message, bool resend,
                                      std::shared_ptr<chat_kit::PendingSend> pending);

  const bool conversationsNeedSession_;
};

}  // namespace kits
