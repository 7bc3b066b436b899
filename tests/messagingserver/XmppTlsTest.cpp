/*
 * Runs the chat client against a live TLS server whose certificate comes from a freshly made
 * authority. Each test starts the server, registers accounts on it and builds clients from the
 * global settings, which carry the address, the domain and optionally the file of the trusted
 * authority. One test covers the first login with and without that authority, the other a
 * certificate change in the middle of a session. Results arrive through the main loop, so the
 * tests wait on recorded events.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ServerTestSupport.h"
#include "kits/ChatWire.h"
#include "support/core/Environment.h"
#include "sys/Config.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

// The kit against a server that offers TLS with a certificate of its own authority, made at run
// time in a scratch folder.
namespace {

using kits::ChatMessage;
using kits::ChatMessageBody;
using kits::ChatMessagePtr;
using test::runUntil;
namespace fs = std::filesystem;
namespace chat_error = kits::chat_error;

class XmppTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::MainLoop::shared().useRealClock();
    // mkdtemp overwrites the six X's in place, so the name has to be a writable string; the result
    // is a new folder for each test.
    std::string name = (fs::current_path() / "xmpp-tls-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(name.data()));
    folder_ = name;
    std::string error;
    ASSERT_TRUE(messaging::makeTestCertificates(folder_ / "pki", "vavo.test", &certificates_, &error)) << error;
    // The client trusts a copy: the test may give the server a certificate of another authority.
    trusted_ = folder_ / "trusted-authority.crt";
    fs::copy_file(certificates_.authority, trusted_);
  }
  void TearDown() override {
    // The settings outlive the fixture, so a value left here would reach the next test's client.
    for (const char* key : {kits::wire::kHostSetting, kits::wire::kDomainSetting, kits::wire::kCaFileSetting})
      sys::Config::remove(key);
    // The server's folder lies inside folder_, so the server goes before the tree is deleted.
    server_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  void startServer(bool requireTls) {
    messaging::ProsodyOptions options;
    options.folder = folder_ / "server";
    options.certificate = certificates_.certificate;
    options.key = certificates_.key;
    options.requireTls = requireTls;
    std::string error;
    server_ = messaging::ProsodyServer::start(options, &error);
    ASSERT_TRUE(server_) << error;
  }

  std::string account(const std::string& stem) {
    // The counter runs for the whole test: alice1 and bob2 in the first round, alice3 and bob4 in
    // the second.
    const std::string user = stem + std::to_string(++accounts_);
    std::string error;
    EXPECT_TRUE(server_->registerAccount(user, "pw-" + user, &error)) << error;
    return user;
  }

  // A kit on the server as the app makes one: from the settings.
  test::Kit kit(const std::string& caFile) {
    sys::Config::set(kits::wire::kHostSetting, server_->host() + ":" + std::to_string(server_->clientPort()));
    sys::Config::set(kits::wire::kDomainSetting, server_->domain());
    // An empty path has to clear the setting, or the client would take the authority an earlier
    // kit named.
    if (caFile.empty())
      sys::Config::remove(kits::wire::kCaFileSetting);
    else
      sys::Config::set(kits::wire::kCaFileSetting, caFile);
    auto server = kits::XmppChatClient::serverFromSettings();
    EXPECT_TRUE(server);
    test::Kit made;
    made.client = kits::XmppChatClient::create(server.value_or(kits::XmppChatClient::Server{}));
    made.client->registerSDKWithAppKey("vavo#parents", "", sys::Json::object());
    made.events = std::make_shared<test::ServerRecorder>();
    made.client->addDelegate(made.events);
    return made;
  }

  test::Environment env;
  fs::path folder_;
  messaging::TestCertificates certificates_;
  fs::path trusted_;
  std::unique_ptr<messaging::ProsodyServer> server_;
  int accounts_ = 0;
};

TEST_F(XmppTlsTest, AnUntrustedCertificateFailsTheLoginAndANamedAuthorityLetsItThrough) {
  // The untrusted login must fail even where TLS is merely offered, the case in which a client
  // could fall back to plain.
  for (const bool requireTls : {false, true}) {
    SCOPED_TRACE(requireTls ? "TLS required" : "TLS offered");
    startServer(requireTls);
    const std::string alice = account("alice"), bob = account("bob");

    // Not trusted by the machine: a clear error at once, never a session in plain.
    test::Kit stranger = kit("");
    auto error = stranger.login(alice, "pw-" + alice);
    ASSERT_TRUE(error);
    EXPECT_EQ(chat_error::kServerNotReachable, error->code);
    EXPECT_NE(std::string::npos, error->localizedDescription().find("证书")) << error->localizedDescription();
    EXPECT_FALSE(stranger.client->isLoggedIn());
    EXPECT_FALSE(stranger.events->has("reconnecting"));

    // With the deployment's authority named, both sign in over TLS and a message goes through.
    test::Kit a = kit(trusted_.string()), b = kit(trusted_.string());
    a.loginAndCatchUp(alice, "pw-" + alice);
    b.loginAndCatchUp(bob, "pw-" + bob);
    auto message = std::make_shared<ChatMessage>(bob, ChatMessageBody::makeText("over TLS"), kits::ChatType::Chat);
    bool sent = false;
    a.client->asyncSendMessage(message, [&](const ChatMessagePtr&, const std::optional<sys::Error>& failure) {
      EXPECT_FALSE(failure);
      sent = true;
    });
    // The send callback and the delivery may come in either order, so the wait covers both.
    ASSERT_TRUE(runUntil([&] { return sent && b.events->received.size() == 1; }));
    EXPECT_EQ("over TLS", b.events->received[0]->messageBodies[0].text);
    a.logoff();
    b.logoff();
    // startServer creates the new server before its assignment drops the old one, and both use the
    // same folder, so the old one is released first.
    server_.reset();
  }
}

TEST_F(XmppTlsTest, AServerThatComesBackWithAnUntrustedCertificateEndsTheSessionWithoutALoop) {
  startServer(false);
  const std::string alice = account("alice");
  test::Kit a = kit(trusted_.string());
  a.loginAndCatchUp(alice, "pw-" + alice);
  // The server comes back with a certificate of another authority.
  ASSERT_TRUE(server_->stop());
  // Waits until the client has noticed the loss, so that the next login it makes meets the new
  // certificate.
  ASSERT_TRUE(runUntil([&] { return a.events->has("reconnecting"); }));
  std::string error;
  // Writes into the same pki folder, as restart takes no new paths. The client keeps trusted_, the
  // copy of the first authority, which did not sign this certificate.
  ASSERT_TRUE(messaging::makeTestCertificates(folder_ / "pki", "vavo.test", &certificates_, &error)) << error;
  ASSERT_TRUE(server_->restart(&error)) << error;
  ASSERT_TRUE(runUntil([&] { return a.events->has("reconnect failed"); }));
  EXPECT_FALSE(a.client->isLoggedIn());
  // One failure, and no "reconnected" event, shows that the client gave up instead of trying again
  // and again.
  EXPECT_EQ(1, a.events->count("reconnect failed"));
  EXPECT_FALSE(a.events->has("reconnected"));
}

}  // namespace
