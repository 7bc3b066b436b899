#pragma once
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kits/XmppChatClient.h"
#include "kits/XmppLink.h"
#include "support/core/RunUntil.h"
#include "support/kits/RecordingChatDelegate.h"
#include "tools/messaging/ProsodyServer.h"

namespace test {

// The server every test of this program talks to: started once, in a scratch folder beside the
// program, and stopped at its end.
messaging::ProsodyServer& messagingServer();


// A delegate that also writes down the reconnect and friend-list events.
class ServerRecorder : public RecordingChatDelegate {
 public:
  std::vector<std::vector<std::string>> buddyLists;
  void willAutoReconnect() override { events.push_back("reconnecting"); }
  void didAutoReconnectFinishedWithError(const std::optional<sys::Error>& error) override {
    events.push_back(error ? "reconnect failed" : "reconnected");
  }
  void didUpdateBuddyList(const std::vector<std::string>& buddies, const std::vector<std::string>& changed,
                          bool isAdd) override {
    buddyLists.push_back(buddies);
    std::string line = isAdd ? "buddies added" : "buddies removed";
    for (const auto& name : changed) line += " " + name;
    events.push_back(line);
  }
  // The members each group's news came with, as "GROUPID: member member ...", in order.
  std::vector<std::string> memberNews;
  void groupDidUpdateInfo(const kits::ChatGroup& group, const std::optional<sys::Error>& error) override {
    RecordingChatDelegate::groupDidUpdateInfo(group, error);
    memberNews.push_back(membersLine(group));
  }
  void didUpdateGroupList(const std::vector<kits::ChatGroup>& groups, const std::optional<sys::Error>& error) override {
    RecordingChatDelegate::didUpdateGroupList(groups, error);
    for (const auto& group : groups) memberNews.push_back(membersLine(group));
  }
  static std::string membersLine(const kits::ChatGroup& group) {
    std::string line = group.groupId + ":";
    for (const auto& member : group.members) line += " " + member;
    return line;
  }
  bool has(const std::string& event) const { return count(event) > 0; }
};

// One kit on the test server with its recorder.
struct Kit {
  std::shared_ptr<kits::XmppChatClient> client;
  std::shared_ptr<ServerRecorder> events;
  static Kit make();
  // Signs in and waits for the answer; the error, if any.
  std::optional<sys::Error> login(const std::string& user, const std::string& secret);
  // Signs in and waits until what waited on the server is handed over.
  void loginAndCatchUp(const std::string& user, const std::string& secret);
  void logoff();
};

// An account made fresh for one test: a name no other test of the run uses.
std::string freshUser(const std::string& stem);

// A bare client of the same library for what the kit never sends: the back end's provisioning and
// hostile peers. It sends raw stanzas and keeps what it receives.
class RawClient {
 public:
  RawClient();
  ~RawClient();
  bool connect(const std::string& user, const std::string& secret);
  void send(const std::string& xml);
  // Sends an iq (its id is added) and waits for its answer; false on an error answer.
  bool iq(const std::string& to, const std::string& type, const std::string& inside);
  std::vector<kits::XmlElement> received();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<kits::XmppLink> link_;
  int nextId_ = 0;
};

// The back end's side of a group, as the demo service does it: a members-only room, its members,
// and the membership news each member gets.
class GroupService {
 public:
  GroupService();
  bool createRoom(const std::string& groupId, const std::string& subject, const std::string& owner);
  bool addMember(const std::string& groupId, const std::string& subject, const std::string& owner,
                 const std::string& user);
  bool rename(const std::string& groupId, const std::string& subject, const std::vector<std::string>& members);
  bool removeMember(const std::string& groupId, const std::string& user, const std::string& reason);
  // Tells the room's owner it has the group (the owner's affiliation was set with the room).
  void tellOwner(const std::string& groupId, const std::string& subject, const std::string& owner);
  RawClient& raw() { return raw_; }

 private:
  void news(const std::string& user, const std::string& json, const std::string& invite);
  void tellJoined(const std::string& groupId, const std::string& subject, const std::string& owner,
                  const std::string& user);
  RawClient raw_;
};

}  // namespace test
