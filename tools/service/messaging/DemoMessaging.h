#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sys/Json.h"
#include "tools/service/MessagingHooks.h"

namespace fake {

class FakeService;

// The demo service's side of an XMPP messaging server, as a real back end keeps one: every account
// with its own secret, a members-only room per group ("imGroupId") with its manager its owner and
// its name its subject, the demo's friendships, its waiting friend request and its conversations,
// and every change of a group's members as the service answers it (the room's affiliations, and the
// member told by service@DOMAIN as kits/ChatWire.h says).
//
// The server's side runs on a thread of its own, as the service's admin account: the hooks only
// queue what the server is to hear, so the service's answers never wait for it, except a new
// account's registration, which its first answer carries the secret of.
class DemoMessaging : public MessagingHooks {
 public:
  struct Options {
    std::string host = "127.0.0.1";  // the server's client port
    int port = 0;
    std::string domain;
    // Makes an account on the server, or sets its secret; false with the reason when it cannot.
    std::function<bool(const std::string& user, const std::string& secret, std::string* error)> registerAccount;
    // The demo's chat folder: accounts.json and history.json (the accounts' secrets, the groups'
    // first members, the friendships, the waiting friend request and the conversations) and the
    // files the conversations show.
    std::filesystem::path chatFolder;
    // Serves those files (the pictures and recordings of the conversations) at "/demo-chat/NAME".
    FakeService* service = nullptr;
    // The moment the conversations' "minutesAgo" count from, in seconds since 1970; 0: now.
    double seededAt = 0;
    // Told what the server could not do, without secrets (e.g. written to the service's log).
    std::function<void(const std::string&)> problem;
  };

  // The service's own account (adminUser()@DOMAIN, which the caller makes an admin of the server)
  // is made at once with a fresh secret; nothing, with the reason, when the server refuses it.
  static std::shared_ptr<DemoMessaging> create(Options options, std::string* error);
  ~DemoMessaging() override;

  static std::string adminUser();

  // Registers the demo's accounts, then has the server made as the demo starts: `groups` (as
  // DemoAccounts::groups() gives them) each a room with its members, the friendships, the waiting
  // friend request and the conversations, each once, in that order, on the server's thread.
  bool start(const sys::Json& groups, std::string* error);
  // Returns once the server has heard all that was asked of it before.
  void flush();
  // Stops the server's thread; what it had not done yet is dropped.
  void stop();

  // MessagingHooks
  void accountMade(sys::Json& record) override;
  void groupMade(const sys::Json& group) override;
  void memberJoined(const sys::Json& group, const std::string& userId) override;
  void memberLeft(const sys::Json& group, const std::string& userId, bool removed) override;
  void groupRenamed(const sys::Json& group, const std::vector<std::string>& members) override;
  void groupDissolved(const sys::Json& group, const std::vector<std::string>& members) override;

  struct Worker;
  explicit DemoMessaging(std::unique_ptr<Worker> worker);

 private:
  std::unique_ptr<Worker> worker_;
};

}  // namespace fake
