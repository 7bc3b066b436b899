/*
 * Runs a Prosody server in a scratch folder, a FakeService over HTTP and a DemoMessaging that
 * joins the two, and gives tests helpers for both sides. Setup goes from server to service to
 * messaging to accounts, since later parts take addresses, pointers or groups from earlier ones,
 * and teardown stops them in reverse. Requests go through post, while login opens XMPP sessions
 * that enter and nextNews then wait on. A failed start is recorded as a test failure without a
 * throw, so server and demo may be null in a test body.
 */
#pragma once
// The demo service as vavo-service runs it with --messaging, for the tests of its messaging server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/net/NetTest.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "tools/messaging/ProsodyServer.h"
#include "tools/service/DemoAccounts.h"
#include "tools/service/FakeService.h"
#include "tools/service/messaging/DemoMessaging.h"
#include "tools/service/messaging/XmppSession.h"

namespace demo_on_server {

namespace fs = std::filesystem;
using sys::Json;

inline const fs::path kDemoFolder = test::Environment::sourceDir() / "tools" / "demo";

// A string result comes back bare and any other type as its JSON text, so "1" and 1 both give "1".
// A reply that is no object or lacks a result gives an empty string.
inline std::string resultOf(const Json& reply) {
  if (!reply.is_object() || !reply.contains("result")) return "";
  return reply["result"].is_string() ? reply["result"].get<std::string>() : reply["result"].dump();
}

// The JSON of a stanza's payload element (kits/ChatWire.h); null when it has none.
inline Json payloadOf(const std::string& xml) {
  const std::string open = "<vavo xmlns=\"urn:vavo:chat:1\">";
  const auto start = xml.find(open);
  if (start == std::string::npos) return nullptr;
  const auto end = xml.find("</vavo>", start);
  std::string text = xml.substr(start + open.size(), end - start - open.size());
  for (const auto& [entity, plain] : std::map<std::string, std::string>{
           {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + plain.size()))
      text.replace(at, entity.size(), plain);
  }
  // With exceptions off, malformed JSON gives a discarded value, on which contains is false, so
  // nextNews passes over such a stanza.
  return Json::parse(text, nullptr, false);
}

// The demo service with its accounts as vavo-service runs it with --messaging: a server of its
// own in a scratch folder, the demo put on it.
class DemoOnMessagingServer : public ::testing::Test {
 protected:
  DemoOnMessagingServer() {
    // mkdtemp overwrites the six X's in the string's own buffer, so name then holds the real path.
    // If it fails, folder stays empty and the destructor removes nothing.
    std::string name = (fs::current_path() / "demo-messaging-XXXXXX").string();
    if (mkdtemp(name.data())) folder = name;
    messaging::ProsodyOptions serverOptions;
    serverOptions.folder = folder / "server";
    serverOptions.admins = {fake::DemoMessaging::adminUser() + "@" + serverOptions.domain};
    std::string error;
    server = messaging::ProsodyServer::start(serverOptions, &error);
    EXPECT_TRUE(server) << error;
    fake::FakeService::Options options;
    options.demoFolder = kDemoFolder;
    service = std::make_unique<fake::FakeService>(options);
    EXPECT_TRUE(service->start());
    // Everything below reads the server's address, so without one the demo stays null and no
    // accounts are installed.
    if (!server) return;
    fake::DemoMessaging::Options told;
    told.host = server->host();
    told.port = server->clientPort();
    told.domain = server->domain();
    told.chatFolder = kDemoFolder / "chat";
    told.service = service.get();
    told.registerAccount = [this](const std::string& user, const std::string& secret, std::string* why) {
      return server->registerAccount(user, secret, why);
    };
    told.problem = [this](const std::string& what) { problems += what + "\n"; };
    demo = fake::DemoMessaging::create(told, &error);
    EXPECT_TRUE(demo) << error;
    fake::DemoAccounts::Options accounts;
    accounts.demoFolder = kDemoFolder;
    accounts.messaging = demo;
    // Accounts go in before the demo starts, because start needs the groups from the state that
    // install returns.
    auto state = fake::DemoAccounts::install(*service, accounts);
    if (demo) {
      EXPECT_TRUE(demo->start(state->groups(), &error)) << error;
      demo->flush();
    }
  }
  ~DemoOnMessagingServer() override {
    net::HttpEngine::closeIdleConnections();
    if (demo) demo->stop();
    service->stop();
    if (server) server->stop();
    // The error code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  Json post(const std::string& path, const Json& params, const std::string& user = "") {
    return test::postSigned(engine, env, *service, path, params, user);
  }
  // A parent registered through the service: her record as the answer gives it.
  Json registerParent(const std::string& phone) {
    // EXPECT is used because ASSERT cannot return from a function with a value, so the
    // registration is sent even after a refusal here.
    EXPECT_EQ(resultOf(post("/00/3/0", {{"mobile", phone}, {"code", "7K3p"}})), "1");
    const Json reply =
        post("/03/21", {{"validate", "123456"}, {"mobile", phone}, {"password", "abc123"}, {"userType", "G"}});
    EXPECT_EQ(resultOf(reply), "1") << reply.dump();
    return reply.is_object() ? reply["data"]["newUser"] : Json();
  }
  Json signIn(const std::string& account, const std::string& password) {
    // The password travels as its MD5 in hex, whereas registerParent sends it as typed.
    return post("/00/1", {{"account", account}, {"password", sys::md5Hex(password)}, {"appId", "1"}, {"imei", "x"}})["data"];
  }
  // A session of `user` as the app's kit opens one, available (so what waits for it comes).
  std::unique_ptr<fake::XmppSession> login(const std::string& user, const std::string& secret) {
    // The server answers in milliseconds; the bound only turns one that never answers into a failure.
    auto session = std::make_unique<fake::XmppSession>(std::chrono::seconds(60));
    std::string error;
    if (!session->open(jid(user) + "/vavo", secret, server->host(), server->clientPort(), &error)) return nullptr;
    session->send("<presence/>");
    return session;
  }
  std::string jid(const std::string& user) const { return user + "@" + server->domain(); }
  std::string room(const std::string& groupId) const { return groupId + "@" + server->roomsDomain(); }
  // The next membership news the service sends `session`'s user; empty when none comes.
  Json nextNews(fake::XmppSession& session) {
    // Searching backwards from position 0 tests for a prefix, so the service's address matches
    // with or without a resource after it.
    auto news = session.waitFor([&](const fake::XmppSession::Stanza& s) {
      return s.name == "message" && s.from.rfind(jid("service"), 0) == 0 && payloadOf(s.xml).contains("group");
    });
    return news ? payloadOf(news->xml)["group"] : Json::object();
  }
  bool enter(fake::XmppSession& session, const std::string& groupId, const std::string& nick) {
    // The room announces other occupants too, so only the presence from this session's own
    // room/nick address decides whether it got in.
    const std::string occupant = room(groupId) + "/" + nick;
    session.send("<presence to='" + occupant + "'><x xmlns='http://jabber.org/protocol/muc'><history maxstanzas='0'/></x></presence>");
    auto answer = session.waitFor([&](const fake::XmppSession::Stanza& s) { return s.name == "presence" && s.from == occupant; });
    return answer && answer->type != "error";
  }
  // The arguments are pasted in unescaped, so they must already be valid XML without apostrophes
  // in the attributes. A message to a room needs "groupchat" as its type.
  static std::string chat(const std::string& to, const std::string& id, const std::string& text, const char* type = "chat") {
    return "<message type='" + std::string(type) + "' to='" + to + "' id='" + id + "'><body>" + text + "</body></message>";
  }

  test::Environment env;
  net::HttpEngine engine;
  fs::path folder;
  std::unique_ptr<messaging::ProsodyServer> server;
  std::unique_ptr<fake::FakeService> service;
  std::shared_ptr<fake::DemoMessaging> demo;
  // Gains one line per problem the demo reports, so a test can compare it with an empty string at
  // its end.
  std::string problems;
};

}  // namespace demo_on_server
