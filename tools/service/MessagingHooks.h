#pragma once
#include <string>
#include <vector>

#include "sys/Json.h"

namespace fake {

// What the demo service tells a messaging server of its accounts and groups, as a back end keeps
// the server's accounts and rooms in step with its own. Called from the service's routes with
// their state's lock held: each call returns at once (the server hears of it on a thread of its
// own), except accountMade, which the account's first answer waits for.
//
// A group is passed as a group list gives it ("imGroupId", "groupName", "managers").
class MessagingHooks {
 public:
  virtual ~MessagingHooks() = default;

  // A new account: `record` gets its own messaging secret ("imPassword", "isImUser" "1"), which
  // the server knows it by from now on; the record is left as it is when the server refused it.
  virtual void accountMade(sys::Json& record) = 0;
  // A new group, its creator its manager and only member.
  virtual void groupMade(const sys::Json& group) = 0;
  // `userId` joins the group (a child in a class, an application accepted, an invitation).
  virtual void memberJoined(const sys::Json& group, const std::string& userId) = 0;
  // `userId` left the group (`removed` by a manager, else by themselves).
  virtual void memberLeft(const sys::Json& group, const std::string& userId, bool removed) = 0;
  // The group's name changed; `members` are told.
  virtual void groupRenamed(const sys::Json& group, const std::vector<std::string>& members) = 0;
  // The group is no more; `members` are told.
  virtual void groupDissolved(const sys::Json& group, const std::vector<std::string>& members) = 0;
};

}  // namespace fake
