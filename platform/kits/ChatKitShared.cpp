/*
 * Carries the steps a messaging kit runs around its store and its delegates: settings turned to
 * and from JSON, outgoing messages stamped, failures and arrivals turned into events, and
 * conversations merged from store and memory. The functions hold no session; the caller passes in
 * the store, the delegate list and, for a removal, the lock. Completions and delegate events are
 * queued on the main queue, and where one outcome has both, the completion is queued first. State
 * on the message is set before its events are queued, so listeners find it already updated.
 */
#include "kits/ChatKitShared.h"

#include <algorithm>
#include <set>

#include "kits/ChatClient.h"
#include "kits/ChatDelegate.h"
#include "kits/ChatStore.h"
#include "kits/KitIds.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace kits::chat_kit {

// The last body decides: Text then Command counts as a command, Command then Text does not. The
// empty check comes first because back() on an empty vector is undefined.
bool isCommand(const ChatMessage& message) {
  return !message.messageBodies.empty() && message.messageBodies.back().type == BodyType::Command;
}

sys::Error notLoggedIn() { return chatError(chat_error::kNotLoggedIn, "尚未登录聊天服务"); }

// The keys must match those in pushOptionsFrom. The status goes out as the enum's number, so
// renumbering NoDisturbStatus would change what JSON written earlier means.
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

// Both ends of 0 to 23 are allowed and 24 is refused. The hours are not compared with each other,
// so a span over midnight such as 22 to 7 passes.
std::optional<sys::Error> pushOptionsError(const PushOptions& options) {
  if (options.noDisturbingStartH < 0 || options.noDisturbingStartH > 23 || options.noDisturbingEndH < 0 ||
      options.noDisturbingEndH > 23) {
    return chatError(chat_error::kInvalidArgument, "时间须在0点到23点之间");
  }
  return std::nullopt;
}

std::vector<std::string> ignoredGroupIds(ChatStore& store) {
  std::vector<std::string> ids;
  auto json = store.setting(kIgnoredGroupsKey);
  if (json && json->is_array()) {
    // Entries that are not strings are skipped, since get<std::string>() would throw on them.
    for (const auto& id : *json) {
      if (id.is_string()) ids.push_back(id.get<std::string>());
    }
  }
  return ids;
}

void setGroupIgnored(ChatStore& store, const std::string& groupId, bool ignore) {
  // Two changes from two threads must not both read the old list and each store their own.
  static std::mutex ignoredGroupsWrite;
  std::lock_guard lock(ignoredGroupsWrite);
  auto ids = ignoredGroupIds(store);
  // Erasing before appending keeps the id listed once however often it is ignored: ignoring "a" in
  // ["a", "b"] gives ["b", "a"].
  std::erase(ids, groupId);
  if (ignore) ids.push_back(groupId);
  store.setSetting(kIgnoredGroupsKey, sys::Json(ids));
}

std::vector<ChatGroup> withPushSettings(std::vector<ChatGroup> groups, const std::vector<std::string>& ignored) {
  for (auto& group : groups) {
    group.isPushNotificationEnabled = std::find(ignored.begin(), ignored.end(), group.groupId) == ignored.end();
  }
  return groups;
}

// The raw pointer is a key for comparison and is not dereferenced, so an entry can still be
// removed after its weak pointer has expired. Copies of a ChatDelegateList share this one object.
struct ChatDelegateList::Shared {
  std::mutex mutex;
  std::vector<std::pair<const ChatDelegate*, std::weak_ptr<ChatDelegate>>> delegates;
};

ChatDelegateList::ChatDelegateList() : shared_(std::make_shared<Shared>()) {}

void ChatDelegateList::add(const std::shared_ptr<ChatDelegate>& delegate) {
  if (!delegate) return;
  std::lock_guard lock(shared_->mutex);
  for (const auto& [key, weak] : shared_->delegates) {
    // A new delegate may be allocated at the address of a dead one. Without the expired() test the
    // stale entry would keep it from being added.
    if (key == delegate.get() && !weak.expired()) return;
  }
  shared_->delegates.emplace_back(delegate.get(), delegate);
}

void ChatDelegateList::remove(const ChatDelegate* delegate) {
  std::lock_guard lock(shared_->mutex);
  std::erase_if(shared_->delegates, [&](const auto& entry) { return entry.first == delegate; });
}

void ChatDelegateList::notify(std::function<void(ChatDelegate&)> event) {
  // The queued event holds the entries weakly, so it is dropped when the last copy of the list has
  // gone before it runs.
  sys::mainQueue().async([weak = std::weak_ptr<Shared>(shared_), event = std::move(event)] {
    auto shared = weak.lock();
    if (!shared) return;
    // Strong references are gathered under the lock and called after it is released. A delegate
    // can therefore add or remove delegates from inside an event without deadlocking, though one
    // removed during the loop still gets this event.
    std::vector<std::shared_ptr<ChatDelegate>> alive;
    {
      std::lock_guard lock(shared->mutex);
      std::erase_if(shared->delegates, [](const auto& entry) { return entry.second.expired(); });
      for (const auto& entry : shared->delegates) {
        if (auto delegate = entry.second.lock()) alive.push_back(std::move(delegate));
      }
    }
    for (const auto& delegate : alive) event(*delegate);
  });
}

void stampOutgoing(ChatMessage& message, bool resend) {
  // A resend without an id is stamped like a first send; otherwise id and time stay together as
  // they were.
  if (!resend || message.messageId.empty()) {
    message.messageId = randomId();
    message.timestamp = nowMilliseconds();
  }
  message.conversationChatter = message.to;
  message.isOutgoing = true;
  message.isRead = true;
}

void sendAsync(ChatDelegateList& delegates, const ChatMessagePtr& message, MessageCompletion completion,
               const std::function<std::optional<sys::Error>(std::shared_ptr<PendingSend>)>& submit) {
  auto pending = std::make_shared<PendingSend>();
  pending->message = message;
  pending->completion = completion;
  // The completion is held by `pending` and also used here, so a `submit` that returns an error
  // must not settle `pending` as well, or the completion would run twice.
  if (auto error = submit(pending)) reportFailedSend(delegates, message, completion, *error);
}

namespace {
bool fetchFits(const ChatMessageBody& body, bool thumbnail) {
  return thumbnail ? (body.type == BodyType::Image || body.type == BodyType::Video) : body.hasAttachment();
}
}  // namespace

// The pointer leads into messageBodies and is invalid once that vector reallocates. For bodies
// Text, Image a thumbnail fetch gets the Image.
ChatMessageBody* fetchedBody(ChatMessage& message, bool thumbnail) {
  for (auto& body : message.messageBodies) {
    if (fetchFits(body, thumbnail)) return &body;
  }
  return nullptr;
}

std::function<void(const std::optional<sys::Error>&)> fetchFinish(ChatDelegateList& delegates,
                                                                  const ChatMessagePtr& message,
                                                                  MessageCompletion completion) {
  // The captured list shares its entries with the kit's, so delegates added during the fetch hear
  // of its end too. `mutable` is needed because notify() is not const.
  return [delegates, message, completion](const std::optional<sys::Error>& error) mutable {
    sys::mainQueue().async([message, completion, error] {
      if (completion) completion(message, error);
    });
    if (message) delegates.notify([message, error](ChatDelegate& d) { d.didMessageAttachmentsStatusChanged(message, error); });
  };
}

void markFetched(ChatMessage& message, bool thumbnail, bool ok, const std::filesystem::path& target) {
  ChatMessageBody* body = fetchedBody(message, thumbnail);
  if (!body) return;
  (thumbnail ? body->thumbnailDownloadStatus : body->attachmentDownloadStatus) =
      ok ? DownloadStatus::Succeeded : DownloadStatus::Failed;
  // A failed fetch changes the status and leaves the earlier path as it was.
  if (ok) (thumbnail ? body->thumbnailLocalPath : body->localPath) = target.string();
}

void announceIncoming(ChatDelegateList& delegates, const std::vector<ChatMessagePtr>& received,
                      const std::vector<ChatMessagePtr>& commands, bool offline) {
  // One's own messages (kept by the service) are stored, not announced as received.
  std::vector<ChatMessagePtr> others;
  for (const auto& message : received)
    if (!message->isOutgoing) others.push_back(message);
  if (offline) {
    if (!others.empty()) delegates.notify([others](ChatDelegate& d) { d.didReceiveOfflineMessages(others); });
    if (!commands.empty()) delegates.notify([commands](ChatDelegate& d) { d.didReceiveOfflineCmdMessages(commands); });
    // Sent even when nothing arrived: a login that brings just one's own messages yields this
    // single event with an empty list.
    delegates.notify([others](ChatDelegate& d) { d.didFinishedReceiveOfflineMessages(others); });
  } else {
    for (const auto& message : others) delegates.notify([message](ChatDelegate& d) { d.didReceiveMessage(message); });
    for (const auto& message : commands) delegates.notify([message](ChatDelegate& d) { d.didReceiveCmdMessage(message); });
  }
}

std::optional<sys::Error> ignoreGroup(const std::shared_ptr<ChatStore>& store, const std::string& groupId, bool ignore) {
  if (!store) return notLoggedIn();
  setGroupIgnored(*store, groupId, ignore);
  return std::nullopt;
}

std::vector<std::string> ignoredGroupIds(const std::shared_ptr<ChatStore>& store) {
  return store ? ignoredGroupIds(*store) : std::vector<std::string>{};
}

// Gives back a copy, so changing it does not alter the list.
std::optional<ChatGroup> findGroup(const std::vector<ChatGroup>& groups, const std::string& groupId) {
  for (const auto& group : groups) {
    if (group.groupId == groupId) return group;
  }
  return std::nullopt;
}

// A null message still reaches the completion, but the delegates are not told.
void reportFailedSend(ChatDelegateList& delegates, const ChatMessagePtr& message,
                      const std::function<void(const ChatMessagePtr&, const std::optional<sys::Error>&)>& completion,
                      const sys::Error& error) {
  if (message) message->deliveryState = DeliveryState::Failed;
  sys::mainQueue().async([message, completion, error] {
    if (completion) completion(message, error);
  });
  if (message) delegates.notify([message, error](ChatDelegate& d) { d.didSendMessage(message, error); });
}

std::vector<ChatConversationPtr> listConversations(
    const std::vector<std::pair<std::string, ChatType>>& rows, const std::map<std::string, ChatConversationPtr>& handedOut,
    const std::function<ChatConversationPtr(const std::string&, ChatType)>& make) {
  std::vector<ChatConversationPtr> list;
  std::set<std::string> listed;
  for (const auto& [chatter, type] : rows) {
    list.push_back(make(chatter, type));
    listed.insert(chatter);
  }
  // Conversations removed from the store but not from the in-memory list (append2Chat NO) stay
  // listed until the next login reads the list from the store again.
  for (const auto& [chatter, conversation] : handedOut) {
    if (conversation && !listed.count(chatter)) list.push_back(conversation);
  }
  return list;
}

// Call without holding `lock`: it is taken here twice and is not recursive. Both callbacks run
// with it released, so they may take it themselves.
bool removeConversation(ChatStore& store, std::map<std::string, ChatConversationPtr>& handedOut, std::mutex& lock,
                        const std::string& chatter, bool deleteMessages, bool append2Chat,
                        const std::function<void()>& unreadChanged, const std::function<void()>& listChanged) {
  bool known = false;
  for (const auto& [name, type] : store.conversations()) known = known || name == chatter;
  {
    std::lock_guard guard(lock);
    known = known || handedOut.count(chatter) > 0;
  }
  if (!known) return false;
  store.removeConversation(chatter, deleteMessages);
  if (!append2Chat) {
    // With the messages kept, the unread count has not changed and nothing is announced.
    if (deleteMessages) unreadChanged();
    return true;
  }
  {
    std::lock_guard guard(lock);
    // Drops the map's reference; a conversation object the app still holds lives on.
    handedOut.erase(chatter);
  }
  unreadChanged();
  listChanged();
  return true;
}

}  // namespace kits::chat_kit
