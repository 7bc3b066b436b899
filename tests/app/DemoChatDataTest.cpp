// The demo's messaging data as the program reads it: one messaging password per account across
// the chat files and the service's sign-in replies, and a history that a relaunch on the same data folder
// does not deliver twice.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include "app/DemoChatSeed.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatMessage.h"
#include "kits/LocalChatClient.h"
#include "support/app/AppEnvironment.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "tools/service/FakeService.h"

namespace {

namespace fs = std::filesystem;
using sys::Json;

const fs::path kDemoFolder = test::Environment::sourceDir() / "tools" / "demo";

Json demoJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in, nullptr, false);
}

// Every messaging password the demo hands out, by account and where it was read.
std::map<std::string, std::set<std::pair<std::string, std::string>>> demoChatPasswords() {
  std::map<std::string, std::set<std::pair<std::string, std::string>>> found;
  const Json accounts = demoJson(kDemoFolder / "chat" / "accounts.json");
  for (const auto& account : accounts) found[account.value("username", "")].insert({account.value("password", ""), "accounts.json"});
  const Json history = demoJson(kDemoFolder / "chat" / "history.json");
  for (const auto& account : history.value("accounts", Json::array()))
    found[account.value("username", "")].insert({account.value("password", ""), "history.json"});
  // The service's sign-in replies ("/00/1" by account, and "/00/1/…"), which hand the app the
  // secret it logs in to messaging with.
  auto signInReply = [](const fs::path& file) {
    const std::string name = file.filename().string();
    const fs::path folder = file.parent_path().filename();
    return file.extension() == ".json" && ((folder == "00" && (name == "1.json" || name.rfind("1@", 0) == 0)) ||
                                           (folder == "1" && file.parent_path().parent_path().filename() == "00"));
  };
  for (const auto& entry : fs::recursive_directory_iterator(kDemoFolder / "api" / "00")) {
    if (!signInReply(entry.path())) continue;
    const Json user = demoJson(entry.path()).value("data", Json::object());
    if (user.contains("userId") && user.contains("imPassword"))
      found[sys::describe(user["userId"])].insert({sys::describe(user["imPassword"]), entry.path().filename().string()});
  }
  return found;
}

TEST(DemoChatData, EachAccountHasOneMessagingPassword) {
  const auto found = demoChatPasswords();
  // The teacher and the parent are named by the chat files and by their sign-in replies.
  for (const char* account : {"20001", "20009"}) {
    ASSERT_TRUE(found.count(account)) << account;
    std::set<std::string> sources;
    for (const auto& [password, source] : found.at(account)) sources.insert(source);
    EXPECT_TRUE(sources.count("accounts.json")) << account;
  }
  EXPECT_TRUE(found.at("20009").count({"im-demo-T20009kq", "history.json"}));
  EXPECT_TRUE(found.at("20009").count({"im-demo-T20009kq", "1@account=lilaoshi.json"}));
  EXPECT_TRUE(found.at("20001").count({"im-demo-7Qx2Lk9Pz4", "1.json"}));
  for (const auto& [account, passwords] : found) {
    std::set<std::string> distinct;
    std::string where;
    for (const auto& [password, source] : passwords) {
      distinct.insert(password);
      where += " " + source + ": " + password;
    }
    EXPECT_EQ(distinct.size(), 1u) << account << where;
  }
}

// Everyone the demo's chats name can be met there: each has a messaging account (an application
// accepted or a friend request sent to one without goes nowhere, "该用户不存在"), and each whose
// head picture a conversation, a friend event or an application looks up ("/04/1") has a short record.
TEST(DemoChatData, EveryoneTheChatsNameHasAMessagingAccountAndTheirHeadPictureARecord) {
  const Json history = demoJson(kDemoFolder / "chat" / "history.json");
  std::set<std::string> people, lookedUp;
  for (const auto& group : history["groups"]) {
    people.insert(group.value("owner", ""));
    for (const auto& member : group["members"]) people.insert(member.get<std::string>());
  }
  for (const auto& message : history["messages"]) {
    if (message.value("type", "") == "command") {
      if (message.value("action", "") == "group_msg") lookedUp.insert(message["ext"].value("fromUserId", ""));
    } else if (!message.value("group", false)) {
      lookedUp.insert({message.value("from", ""), message.value("to", "")});
    }
  }
  for (const auto& pair : history["friendships"])
    for (const auto& one : pair) lookedUp.insert(one.get<std::string>());
  for (const auto& request : history["friendRequests"]) lookedUp.insert({request.value("from", ""), request.value("to", "")});
  people.insert(lookedUp.begin(), lookedUp.end());

  const auto passwords = demoChatPasswords();
  fake::FakeService::Options options;
  options.demoFolder = kDemoFolder;
  const fake::FakeService service(options);
  for (const auto& person : people) {
    SCOPED_TRACE(person);
    EXPECT_TRUE(passwords.count(person)) << "a messaging account";
    if (!lookedUp.count(person)) continue;
    const auto record = service.demoJson("/04/1", {{"userId", person}, {"isCurUser", "0"}});
    ASSERT_TRUE(record) << "a short record";
    EXPECT_EQ((*record)["data"].value("userId", ""), person);
    EXPECT_FALSE((*record)["data"].value("realName", "").empty());
  }
  EXPECT_TRUE(lookedUp.count("20012")) << "王丽, who applies to join 王家亲友";
}

// What the parent's kit holds after a launch: each conversation's messages (id and time) and its
// unread count.
struct HeldChats {
  std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> messages;
  std::map<std::string, int> unread;
  bool operator==(const HeldChats&) const = default;
};

HeldChats launchOnTheDemoHistory(test::AppEnvironment& app, const std::shared_ptr<kits::ChatHub>& hub) {
  EXPECT_FALSE(seedDemoChat(kDemoFolder / "chat" / "history.json", hub));
  hub->registerAccount("20001", "pw");
  auto kit = kits::LocalChatClient::create(hub);
  kit->registerSDKWithAppKey("vavo#parents", "dev", Json::object());
  kit->asyncLogin("20001", "pw", [](const auto&, const auto&) {});
  app.runUntilIdle();
  EXPECT_TRUE(kit->isLoggedIn());
  HeldChats held;
  for (const auto& conversation : kit->conversations()) {
    for (const auto& message : conversation->loadNumbersOfMessages(1000, INT64_MAX))
      held.messages[conversation->chatter()].emplace_back(message->messageId, message->timestamp);
    held.unread[conversation->chatter()] = conversation->unreadMessagesCount();
  }
  kit->asyncLogoff(false);
  app.runUntilIdle();
  return held;
}

TEST(DemoChatData, ASecondLaunchOnTheSameDataStoresEachMessageOnce) {
  test::AppEnvironment app;
  const HeldChats first = launchOnTheDemoHistory(app, app.hub);
  // The teacher's four messages and the class group's two, unread.
  EXPECT_EQ(first.unread, (std::map<std::string, int>{{"20009", 4}, {"demo-class-group", 2}}));
  for (const auto& [chatter, messages] : first.messages) EXPECT_EQ(messages.size(), first.unread.at(chatter)) << chatter;

  // Ten minutes later the program starts again on the same data folder, with a service that seeds
  // the history anew.
  app.advance(600);
  const HeldChats second = launchOnTheDemoHistory(app, kits::ChatHub::create(app.root() / "hub-again"));
  EXPECT_EQ(second.messages, first.messages);
  EXPECT_EQ(second.unread, first.unread);
}

}  // namespace
