#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kits/ChatAttachmentFiles.h"
#include "kits/ChatMessage.h"
#include "kits/ChatTypes.h"
#include "sys/Error.h"

namespace sys {
class DurableFile;
}

namespace kits {

class ChatDelegate;
class LocalChatClient;

// The service behind local messaging kits: accounts, sessions, groups, friends and the files of
// sent attachments, all in this process. A message sent by one kit arrives at the kits signed in
// as its receiver; tests and the demo drive everything else (incoming messages, events, the fate
// of a pending send).
class ChatHub : public std::enable_shared_from_this<ChatHub> {
 public:
  // What becomes of a message a kit sends.
  enum class SendPolicy {
    Deliver,  // delivered at once
    Hold,     // pending until settleSend()
    Fail,     // fails with the configured error
  };

  // Attachments are kept under `fileFolder` (a fresh folder in the sandbox's tmp when empty).
  static std::shared_ptr<ChatHub> create(std::filesystem::path fileFolder = {});
  static std::shared_ptr<ChatHub> shared();
  ~ChatHub();

  // --- Accounts (only a digest of the password is kept) ---
  void registerAccount(const std::string& username, const std::string& password);
  bool hasAccount(const std::string& username) const;
  // False stops every login with a "server not reachable" error and fails sends.
  void setServerReachable(bool reachable);

  // --- Sends ---
  void setSendPolicy(SendPolicy policy, sys::Error failure = {});
  std::vector<std::string> pendingSends() const;
  // Settles a held send: delivered when no error is given. False when no such send is held.
  bool settleSend(const std::string& messageId, const std::optional<sys::Error>& error = std::nullopt);
  void settleAllSends(const std::optional<sys::Error>& error = std::nullopt);

  // --- Injection ---
  // Delivers `message` as if the service sent it: to the user in `to`, or to every member of a
  // group when its type is a group chat. Queued as offline when the receiver is not signed in.
  void injectMessage(const ChatMessage& message);
  // The same, and the message goes into its sender's own history too, as sent (as one written on
  // another device): handed to the sender's kits, or kept for their next login. A command has no
  // sender's copy.
  void injectSentMessage(const ChatMessage& message);
  // Runs `event` on every live delegate of every kit signed in as `username`, on the main loop.
  void injectEvent(const std::string& username, std::function<void(ChatDelegate&)> event);
  // The account signed in on another device: its kits are signed out and told so.
  void signInElsewhere(const std::string& username);
  // The account is deleted on the service: its kits are signed out and told so.
  void removeFromServer(const std::string& username);
  void setConnectionState(const std::string& username, ConnectionState state);

  // --- Groups ---
  void putGroup(const ChatGroup& group);
  std::optional<ChatGroup> group(const std::string& groupId) const;
  std::vector<ChatGroup> groupsOf(const std::string& username) const;
  // The group's information changed on the service: it is stored as given, and the kits of its
  // members, old and new, report the change. With an error (the new information could not be
  // read) the stored group stays as it was and its members' kits report the error.
  void updateGroupInfo(const ChatGroup& group, const std::optional<sys::Error>& error = std::nullopt);
  // `username` leaves (or is removed from) the group; their kits hear of it.
  void leaveGroup(const std::string& groupId, const std::string& username, const std::string& reason);

  // --- Friends ---
  std::vector<std::string> buddiesOf(const std::string& username) const;
  // Makes two accounts friends at once, telling nobody (tests and the demo's starting data).
  void seedFriendship(const std::string& a, const std::string& b);
  // A friend request from `from` to `to`, as the sender's kit would send it; `to` hears of it.
  std::optional<sys::Error> requestBuddy(const std::string& from, const std::string& to, const std::string& message) {
    return buddyRequest(from, to, message);
  }
  // Where the hub keeps the file of a sent attachment; nothing for a path it does not know.
  std::optional<std::filesystem::path> fileForRemotePath(const std::string& remotePath) const;
  // The device token bound to an account by its last login ("" when unbound).
  std::string deviceTokenOf(const std::string& username) const;

 private:
  friend class LocalChatClient;
  struct State;
  struct Held;

  explicit ChatHub(std::filesystem::path fileFolder);

  using ClientPtr = std::shared_ptr<LocalChatClient>;
  std::optional<sys::Error> login(const ClientPtr& client, const std::string& username, const std::string& password,
                                  const std::string& deviceToken);
  void bindDeviceToken(const std::string& username, const std::string& deviceToken);
  void logoff(const LocalChatClient* client, const std::string& username, bool unbindDeviceToken);
  // Takes a message from a signed-in kit; the outcome comes back through sendSettled().
  void submit(const ClientPtr& sender, const ChatMessage& message);
  void readAck(const std::string& reader, const std::string& sender, const std::string& messageId);
  // What waits on the service for `username`; it stays there until the kit has stored it.
  std::vector<ChatMessage> offlineFor(const std::string& username);
  // The kit of `username` has stored (or handed over) these messages: the service lets them go.
  void releaseOffline(const std::string& username, const std::vector<std::string>& messageIds);
  // Friend requests waiting for `username`, by requester. Kept in the hub's folder with the
  // waiting messages until answered.
  std::map<std::string, BuddyRequest> pendingBuddyRequests(const std::string& username);
  std::optional<sys::Error> buddyRequest(const std::string& from, const std::string& to, const std::string& message);
  std::optional<sys::Error> acceptBuddy(const std::string& me, const std::string& requester);
  std::optional<sys::Error> rejectBuddy(const std::string& me, const std::string& requester);
  std::optional<sys::Error> removeBuddy(const std::string& me, const std::string& other, bool notify);
  // Keeps a copy of an attachment; returns its remote path, or "" when the file cannot be read.
  std::string storeFile(const std::filesystem::path& localFile);
  // A picture goes out as JPEG at the sender's quality (0 to 1); a file that is not one, as it is.
  std::string storeImage(const std::filesystem::path& localImage, double quality);
  std::string storeThumbnail(const std::filesystem::path& localImage);
  // A film's thumbnail is its first picture, upright; "" when none decodes.
  std::string storeFilmThumbnail(const std::filesystem::path& localFilm);
  // A file the hub makes itself through `make` (named with `extension`); "" when that fails, and
  // what `notAPicture` gives (nothing when it is empty) when the source is no picture.
  std::string storeMade(const std::string& extension,
                        const std::function<attachment_files::Made(const std::filesystem::path&)>& make,
                        const std::function<std::string()>& notAPicture);

  void deliver(const Held& held);
  void inject(const ChatMessage& message, bool senderCopy);
  // Hands `message` to the kits signed in as each of `usernames` (but `except`) and keeps it for
  // those with none, writing the kept list once.
  void deliverTo(const std::vector<std::string>& usernames, const ChatMessage& message, const LocalChatClient* except);
  std::vector<ClientPtr> sessionsOf(const std::string& username) const;
  void endSessions(const std::string& username, bool removedFromServer);
  // The messages waiting for users who are not signed in, read from the hub's folder on first use,
  // with the lock held (the friend requests waiting for an answer are read with them). After a change, the list as its file will hold it is taken with the lock
  // held and written once the lock is released; a later list is never replaced by an older one.
  struct OfflineSnapshot;
  std::map<std::string, std::vector<ChatMessage>>& offlineLocked();
  std::optional<OfflineSnapshot> offlineSnapshotLocked();
  void writeOffline(const std::optional<OfflineSnapshot>& snapshot);
  // The object of the file at `file`, with fileMutex_ held.
  sys::DurableFile& offlineFileLocked(const std::filesystem::path& file);
  // The hub's folder; nothing while none is configured and the sandbox is not set up.
  std::optional<std::filesystem::path> folderLocked() const;

  mutable std::mutex mutex_;
  // The file of waiting messages, read and written under this one; taken after mutex_ when both
  // are held.
  std::mutex fileMutex_;
  std::unique_ptr<State> d_;
};

}  // namespace kits
