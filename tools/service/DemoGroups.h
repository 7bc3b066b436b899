#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sys/Json.h"

namespace fake {

class FakeService;
class MessagingHooks;

// The groups as the demo service keeps them: each account's as the demo's files give them ("/05/0",
// a known account's) with those it created since, who joined or left which group, a group's name as
// its managers set it and each member's own nickname; and the group routes that read and change
// them. It shares its owner's lock and asks its owner about the people.
class DemoGroups {
 public:
  // What the groups ask of the accounts, each with the lock held.
  struct People {
    // Every account's user id, in the order the service came to know them.
    std::function<std::vector<std::string>()> everyone;
    std::function<bool(const std::string& userId)> knows;
    // Whether the demo's files give the account's groups (a known account's): else it has only
    // what it created or joined since.
    std::function<bool(const std::string& userId)> fromFiles;
    // The account's record as the service has it now (a known account's as its files give it with
    // what changed since); nothing for someone the service has no account of.
    std::function<std::optional<sys::Json>(const std::string& userId)> record;
    // A new id, of the accounts' numbering.
    std::function<std::string()> newId;
  };
  // Run by each group creation on its request's thread, for tests to hold requests there: on
  // arrival, and once the creator's groups are counted (under the lock).
  // A messaging server, when the service has one, is told of every change of a group's members.
  struct Hooks {
    std::function<void()> arrived;
    std::function<void()> counted;
    std::shared_ptr<MessagingHooks> messaging;
  };

  DemoGroups(FakeService& service, std::mutex& lock, People people, Hooks hooks);
  ~DemoGroups();
  DemoGroups(const DemoGroups&) = delete;
  DemoGroups& operator=(const DemoGroups&) = delete;

  // Registers the group routes on `service`.
  void install(FakeService& service);
  // `userId` joins the group of each class of `classes` (a class's group is the one whose
  // "classId" is the class's). The lock held.
  void joinClassGroups(const sys::Json& classes, const std::string& userId);
  // Every group some list holds now, once each, as nobody in particular sees it, with its members'
  // user ids as "members". The lock held.
  sys::Json everyGroup() const;

 private:
  struct Groups;
  std::shared_ptr<Groups> groups_;
};

}  // namespace fake
