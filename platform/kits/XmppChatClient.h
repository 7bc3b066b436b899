#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kits/ChatClient.h"

namespace kits {

class ChatStore;
class XmppLink;
struct XmlElement;
struct XmppLinkDown;

// The messaging kit on an XMPP server (kits/ChatWire.h holds what it and the back end agree on).
// Each signed-in user's conversations live in the kit's own store under Library/IMKit, as with the
// local kit. The XMPP connection lives on the link's worker thread; everything the server says is
// handled on the main loop, where completions and delegate calls arrive.
class XmppChatClient : public ChatClient, public std::enable_shared_from_this<XmppChatClient> {
 public:
  struct Server {
    std::string host;  // the client port's host
    int port = 5222;
    std::string domain;
  };
  static std::shared_ptr<XmppChatClient> create(Server server);
  // The server named by the settings (`messagingHost` HOST:PORT, `messagingDomain`); nothing when
  // the settings name none, or name it badly (`error` says how).
  static std::optional<Server> serverFromSettings(std::string* error = nullptr);
  ~XmppChatClient() override;

  // The largest payload one message may carry (its text, words and extension together).
  static constexpr std::size_t kMaxPayloadBytes = 64 * 1024;
  // How long a synchronous send waits for its outcome (real seconds).
  void setSendTimeout(double seconds);
  // How long a message waits while the kit is away from the server before it fails (real seconds).
  void setSendPatience(double seconds);
  const Server& server() const { return server_; }

  void registerSDKWithAppKey(const std::string& appKey, const std::string& apnsCertName,
                             const sys::Json& otherConfig) override;
  void setIsAutoFetchBuddyList(bool autoFetch) override;
  void applicationDidFinishLaunching(const sys::Json&) override {}
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
  void applicationDidBecomeActive() override {}
  void applicationWillResignActive() override {}
  void applicationWillTerminate() override {}
  void didRegisterForRemoteNotificationsWithDeviceToken(const std::string&) override {}
  void didFailToRegisterForRemoteNotificationsWithError(const sys::Error&) override {}
  void didReceiveLocalNotification(const sys::Json&) override {}
  void didReceiveRemoteNotification(const sys::Json&) override {}

  void addDelegate(const std::shared_ptr<ChatDelegate>& delegate) override;
  void removeDelegate(const ChatDelegate* delegate) override;

  void asyncLogin(const std::string& username, const std::string& password, LoginCompletion completion) override;
  void asyncLogoff(bool unbindDeviceToken, ErrorCompletion completion = {}) override;
  bool isLoggedIn() const override;
  bool isConnected() const override;
  std::optional<ChatLoginInfo> loginInfo() const override;
  bool importDataToNewDatabase() override { return false; }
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
  struct State;
  struct PendingSend;
  struct Outgoing;
  struct Session;

  explicit XmppChatClient(Server server);

  // Main loop: the link's news.
  void linkOnline();
  void linkOffline(const XmppLinkDown& down);
  void stanzaArrived(const XmlElement& stanza);
  void handleMessage(const XmlElement& stanza);
  void handlePresence(const XmlElement& stanza);
  void handleIq(const XmlElement& stanza);

  // Main loop: the steps after signing in.
  void catchUp(bool reconnected);
  // Reads the archives from `step` on (0 the user's own, then each group's room) and calls `done`.
  void readArchives(std::size_t step, std::uint64_t session, std::function<void()> done);
  void queryArchive(const std::string& archive, const std::string& after, std::function<void()> done);
  void rememberArchivePosition(const std::string& archive, const std::string& id);
  void writeArchivePositions();
  void archivedMessage(const std::string& archive, const XmlElement& result);
  // Ends a catch-up: what it found, oldest first, and its archive positions kept from now on.
  std::vector<ChatMessage> takeCaught();
  void finishCatchUp(bool reconnected);
  void scheduleReconnect();
  void endSession(bool removedFromServer);
  // Signed out: the session's state goes (the user's name too when `forgetUser`).
  void dropSession(bool forgetUser);

  // Incoming messages.
  // A message read from a stanza (live, or forwarded from an archive); false when it is dropped.
  bool takeMessage(const XmlElement& message, const std::string& archive, bool live, const std::string& realSender);
  void deliverIncoming(std::vector<ChatMessage> messages, bool offline);
  void membershipNews(const sys::Json& news);
  void readReceipt(const std::string& reader, const std::string& messageId, bool live);

  // Sending.
  std::optional<sys::Error> submit(const ChatMessagePtr& message, bool resend, std::shared_ptr<PendingSend> pending);
  void pump();
  // Fails the message once it has waited too long for a connection.
  void watchSend(const std::string& messageId);
  void upload(const std::shared_ptr<Outgoing>& out);
  void sendSettled(const std::string& messageId, const std::optional<sys::Error>& error);
  void fetch(const ChatMessagePtr& message, bool thumbnail, MessageCompletion completion);

  // Roster.
  void rosterItem(const XmlElement& item, bool announce);
  void sendPresence(const std::string& to, const std::string& type, const std::string& inside = {});

  void sendIq(const std::string& to, const std::string& type, const std::string& inside,
              std::function<void(const XmlElement* answer)> done);
  void send(std::string xml);
  void notify(std::function<void(ChatDelegate&)> event);
  void notifyUnreadChanged();
  ChatConversationPtr conversationLocked(const std::string& chatter, ChatType type, bool* created);
  std::shared_ptr<ChatStore> store() const;
  std::string username() const;
  std::string bareJid(const std::string& user) const;
  std::string roomJid(const std::string& groupId) const;
  std::filesystem::path userFolder() const;
  void saveGroups();
  bool fetchAllowed(const std::string& url) const;

  const Server server_;
  std::unique_ptr<State> d_;
  mutable std::mutex mutex_;
};

}  // namespace kits
