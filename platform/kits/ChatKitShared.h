#pragma once
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "kits/ChatTypes.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

// What the messaging kits share: the keys of their own settings in the user's store, and small
// helpers.
namespace kits {
class ChatDelegate;
class ChatStore;
}  // namespace kits

namespace kits::chat_kit {

inline constexpr const char* kPushOptionsKey = "pushOptions";
inline constexpr const char* kIgnoredGroupsKey = "ignoredGroupIds";

bool isCommand(const ChatMessage& message);
sys::Error notLoggedIn();
sys::Json toJson(const PushOptions& options);
PushOptions pushOptionsFrom(const sys::Json& json);
// Why the options cannot be taken; nothing when they can.
std::optional<sys::Error> pushOptionsError(const PushOptions& options);

// The groups whose push notifications the user turned off, kept in the store; and a change of it.
std::vector<std::string> ignoredGroupIds(ChatStore& store);
void setGroupIgnored(ChatStore& store, const std::string& groupId, bool ignore);
// `groups` with each one's push notifications on or off as the store says.
std::vector<ChatGroup> withPushSettings(std::vector<ChatGroup> groups, const std::vector<std::string>& ignored);

// A kit's delegates, held weakly. Events run on the main loop, on every delegate alive by then; none
// once the list is gone.
class ChatDelegateList {
 public:
  ChatDelegateList();
  void add(const std::shared_ptr<ChatDelegate>& delegate);
  void remove(const ChatDelegate* delegate);
  void notify(std::function<void(ChatDelegate&)> event);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

using MessageCompletion = std::function<void(const ChatMessagePtr&, const std::optional<sys::Error>&)>;

// A send the kit waits to settle: the app's message and how the outcome goes back (a completion,
// or the promise a synchronous send waits on).
struct PendingSend {
  ChatMessagePtr message;
  MessageCompletion completion;
  bool sync = false;
  std::promise<std::optional<sys::Error>> outcome;
};

// An asynchronous send (or resend): `submit` starts it and says why it could not; then the
// completion and the delegates hear of the failure.
void sendAsync(ChatDelegateList& delegates, const ChatMessagePtr& message, MessageCompletion completion,
               const std::function<std::optional<sys::Error>(std::shared_ptr<PendingSend>)>& submit);

// The body of `message` an attachment fetch is about: the first with a picture or film (for a
// thumbnail) or with any attachment; nullptr when none.
ChatMessageBody* fetchedBody(ChatMessage& message, bool thumbnail);
// How a fetch ends: the completion on the main loop, and the delegates.
std::function<void(const std::optional<sys::Error>&)> fetchFinish(ChatDelegateList& delegates,
                                                                  const ChatMessagePtr& message,
                                                                  MessageCompletion completion);
// On the main loop, once a fetch ended: the body's status, and where the file now is when `ok`.
void markFetched(ChatMessage& message, bool thumbnail, bool ok, const std::filesystem::path& target);

// The events of messages just stored (`received`, one's own among them) and commands handed over:
// at login (`offline`) in batches and then "finished", else one by one.
void announceIncoming(ChatDelegateList& delegates, const std::vector<ChatMessagePtr>& received,
                      const std::vector<ChatMessagePtr>& commands, bool offline);

// The group push settings kept in a user's store; without a store (signed out) the change fails.
std::optional<sys::Error> ignoreGroup(const std::shared_ptr<ChatStore>& store, const std::string& groupId, bool ignore);
std::vector<std::string> ignoredGroupIds(const std::shared_ptr<ChatStore>& store);
// The group with that id among `groups`.
std::optional<ChatGroup> findGroup(const std::vector<ChatGroup>& groups, const std::string& groupId);

// A message about to go out as one's own: a new id and time (a resend keeps those it has), its
// conversation the receiver's, and read.
void stampOutgoing(ChatMessage& message, bool resend);

// The completion and the delegates hear that a send failed before it started.
void reportFailedSend(ChatDelegateList& delegates, const ChatMessagePtr& message,
                      const std::function<void(const ChatMessagePtr&, const std::optional<sys::Error>&)>& completion,
                      const sys::Error& error);

// The conversations a kit handed out, by chatter, listed with those of its store: the store's in its
// order, then those removed from the store but not from the list. `make` hands out (and makes when
// missing) the kit's object of one conversation. The caller holds its lock.
std::vector<ChatConversationPtr> listConversations(
    const std::vector<std::pair<std::string, ChatType>>& rows, const std::map<std::string, ChatConversationPtr>& handedOut,
    const std::function<ChatConversationPtr(const std::string&, ChatType)>& make);
// Removes a conversation from the store (with its messages when `deleteMessages`); with `append2Chat`
// the handed-out list loses it too and `listChanged` runs. Without, the in-memory list keeps it (and,
// with its messages kept, its unread count) until the next login reads the list again. False when
// neither the store nor the list knows it. `lock` guards `handedOut`.
bool removeConversation(ChatStore& store, std::map<std::string, ChatConversationPtr>& handedOut, std::mutex& lock,
                        const std::string& chatter, bool deleteMessages, bool append2Chat,
                        const std::function<void()>& unreadChanged, const std::function<void()>& listChanged);

}  // namespace kits::chat_kit
