#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "groups/ChatTableListener.h"

struct ZQVChatPersonModel;

// Told after the friend-request table changed; called on the writing thread.
class ZQVChatAddFriendDBDelegate {
 public:
  virtual ~ZQVChatAddFriendDBDelegate() = default;
  virtual void insertEnd() {}
};

// The friend requests of the signed-in user in "tbl_addFriends", one row per other user: requests
// that others sent, the user's answers, and the other side's answers to the user's own requests.
// "isRead" holds "1" while a row is unread.
class ZQVChatAddFriendDB : public ChatTableListener<ZQVChatAddFriendDBDelegate> {
 public:
  using Persons = std::vector<std::shared_ptr<ZQVChatPersonModel>>;

  static ZQVChatAddFriendDB& instance();
  static void sendDelegateMsg();

  static bool createTableOrColumnWithAddFriendList();
  // Nothing when the table cannot be read.
  static std::optional<bool> checkPersonExistWithPerson(const ZQVChatPersonModel& person);
  // Newest first; empty when there are none.
  static Persons loadAllPersons();
  // The stored request of that person; null when there is none.
  static std::shared_ptr<ZQVChatPersonModel> loadGroupWithPersonID(const std::string& userId);
  // Updates the row of each person or inserts one. True only when every person's row was written
  // (a row that could not be looked for is not written).
  static bool insertOrUpdatePersons(const Persons& persons);
  static bool insertPerson(const ZQVChatPersonModel& person);
  static bool updatePerson(const ZQVChatPersonModel& person);
  // "0" (seen) for the user's own answers (states 1 to 3), "1" for everything else.
  static std::string msgIsReadInPerson(const ZQVChatPersonModel& person);
  // Marks every row with a user id seen (true) or unread (false).
  static bool maskAsRead(bool read);
  // The same for the rows of one user; every row with a user id when `userId` is not valid.
  static bool maskAsRead(bool read, const std::optional<std::string>& userId);
  static long unreadMessagesCount();
  // The newest row's modifTime in milliseconds since 1970; 0 when there is none.
  static std::int64_t latestMessageTime();
  static std::shared_ptr<ZQVChatPersonModel> latestMessage();
  static bool deletePersonWithPersonID(const std::string& userId);
  static bool deleteAllPersons();

  // The friend requests this user has taken in, by the id the messaging service gives each, in a
  // table of their own ("tbl_takenFriendRequests") that emptying the list leaves alone: the service
  // hands a request in again at every login until it is answered. Nothing when the table cannot be
  // read.
  static std::optional<bool> wasRequestTakenIn(const std::string& requestId);
  static bool rememberRequestTakenIn(const std::string& requestId);
};
