// Kits on a server that goes away and comes back: what was written before, during and after the
// outage reaches the other side once, as received messages, and every send ends sent or failed.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "kits/ChatConversation.h"
#include "support/core/Environment.h"
#include "sys/MainLoop.h"

namespace {

using kits::ChatMessage;
using kits::ChatMessageBody;
using kits::ChatMessagePtr;
using kits::ChatType;
using kits::DeliveryState;
using test::Kit;
using test::runUntil;

// Two kits, each signed in as a fresh user, on the one server that the tests of this program
// share. Fresh names keep messages and conversations of earlier tests out of the counts.
class ServerRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server is a separate process, so the waits have to follow real time.
    sys::MainLoop::shared().useRealClock();
    // Starts the server if no earlier test has; a failure to start throws here, before users are
    // made.
    test::messagingServer();
    alice = test::freshUser("alice");
    bob = test::freshUser("bob");
  }

  // Both kits signed in and caught up.
  void signInBoth() {
    a = Kit::make();
    b = Kit::make();
    a.loginAndCatchUp(alice, pw(alice));
    b.loginAndCatchUp(bob, pw(bob));
  }

  // Has to match the password that test::freshUser registers the account with.
  static std::string pw(const std::string& user) { return "pw-" + user; }

  // A send whose outcome is written down when it comes.
  struct Sending {
    // The counters are shared with the completion, so copies of a Sending, such as those put in a
    // vector, see the same outcome, and an answer that comes late still has somewhere to write.
    ChatMessagePtr message;
    std::shared_ptr<int> outcomes = std::make_shared<int>(0);
    std::shared_ptr<bool> failed = std::make_shared<bool>(false);
  };
  static Sending send(Kit& kit, const std::string& to, const std::string& words, ChatType type) {
    Sending s;
    s.message = std::make_shared<ChatMessage>(to, ChatMessageBody::makeText(words), type);
    kit.client->asyncSendMessage(s.message, [outcomes = s.outcomes, failed = s.failed](
                                                const ChatMessagePtr&, const std::optional<sys::Error>& error) {
      // Counted rather than flagged, so that a send which is answered twice can be told from one
      // answered once.
      ++*outcomes;
      *failed = error.has_value();
    });
    return s;
  }
  static std::vector<std::string> texts(const std::vector<ChatMessagePtr>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m->messageBodies.empty() ? "" : m->messageBodies[0].text);
    return out;
  }
  // Takes the server down, runs whileAway during the outage and brings the server back. Both kits
  // must have noticed the loss before whileAway runs, so what it sends is truly sent offline, and
  // both must have reconnected before this returns.
  void restartServer(const std::function<void()>& whileAway) {
    auto& server = test::messagingServer();
    // The counts are taken before the stop, so the waits below look for a new event and are not
    // satisfied by one from an earlier round.
    const int aDown = a.events->count("disconnected"), bDown = b.events->count("disconnected");
    const int aBack = a.events->count("reconnected"), bBack = b.events->count("reconnected");
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(runUntil([&] { return a.events->count("disconnected") > aDown && b.events->count("disconnected") > bDown; }));
    whileAway();
    std::string error;
    ASSERT_TRUE(server.restart(&error)) << error;
    ASSERT_TRUE(runUntil([&] { return a.events->count("reconnected") > aBack && b.events->count("reconnected") > bBack; }));
  }

  // Declared before the kits, so it is destroyed after them.
  test::Environment env;
  std::string alice, bob;
  Kit a, b;
};

TEST_F(ServerRestartTest, GroupAndOneToOneMessagesAroundARestartArriveOnceAsReceived) {
  const std::string group = "g" + test::freshUser("room");
  {
    // The room is made and its news sent before either kit signs in, so the kits have to learn of
    // the group while catching up. The service's connection ends with this block.
    test::GroupService service;
    ASSERT_TRUE(service.createRoom(group, "三年级3班", alice));
    ASSERT_TRUE(service.addMember(group, "三年级3班", alice, alice));
    ASSERT_TRUE(service.addMember(group, "三年级3班", alice, bob));
  }
  signInBoth();
  ASSERT_TRUE(a.client->groupWithId(group) && b.client->groupWithId(group));
  auto hello = send(a, group, "hello", ChatType::GroupChat);
  // Shows that the group works before the first outage, so a later loss can be put down to the
  // restart.
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 1; }));

  std::vector<Sending> away;
  for (int round = 0; round < 2; ++round) {
    restartServer([&] {
      away.push_back(send(a, group, "group during " + std::to_string(round), ChatType::GroupChat));
      away.push_back(send(b, alice, "chat during " + std::to_string(round), ChatType::Chat));
    });
    // Sent as soon as the kits are back, right behind the messages that waited. The exact lists
    // below also check that the waiting ones keep their place in front.
    away.push_back(send(a, group, "group after " + std::to_string(round), ChatType::GroupChat));
    away.push_back(send(b, alice, "chat after " + std::to_string(round), ChatType::Chat));
    // Each send must have its outcome before the next round takes the server away again.
    ASSERT_TRUE(runUntil([&] {
      for (const auto& s : away)
        if (*s.outcomes == 0) return false;
      return true;
    }));
  }
  for (const auto& s : away) {
    EXPECT_EQ(1, *s.outcomes) << s.message->messageBodies[0].text;
    EXPECT_FALSE(*s.failed) << s.message->messageBodies[0].text;
    EXPECT_EQ(DeliveryState::Delivered, s.message->deliveryState);
  }
  // Bob gets "hello" and two group messages per round, 1 + 2 x 2 = 5. Alice gets two chat messages
  // per round, 2 x 2 = 4.
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 5 && a.events->received.size() == 4; }))
      << testing::PrintToString(texts(b.events->received)) << testing::PrintToString(texts(a.events->received));
  EXPECT_EQ((std::vector<std::string>{"hello", "group during 0", "group after 0", "group during 1", "group after 1"}),
            texts(b.events->received));
  EXPECT_EQ((std::vector<std::string>{"chat during 0", "chat after 0", "chat during 1", "chat after 1"}),
            texts(a.events->received));
  // rfind with position 0 tests only the start of the text, so no event may begin with "offline
  // messages": what was missed has to come in as ordinary received messages.
  for (const auto& event : b.events->events) EXPECT_NE(0u, event.rfind("offline messages", 0)) << event;
  // The list and the badge count each once.
  EXPECT_EQ(4, a.client->conversationForChatter(bob, ChatType::Chat)->unreadMessagesCount());
  EXPECT_EQ(5, b.client->conversationForChatter(group, ChatType::GroupChat)->unreadMessagesCount());
  // The one-to-one chat with Bob and the group; the restarts must not add conversations.
  EXPECT_EQ(2u, a.client->conversations().size());
}

// The app signs one account out and the next in at once (a new parent registering in the window
// of another): the kit's next session comes up on the first try, the old one's end is no news.
TEST_F(ServerRestartTest, SigningOutAndStraightBackInAsAnotherAccountLogsInAtOnce) {
  signInBoth();
  // In the first round the login is asked for while the sign-out may still be under way, in the
  // second after it has been answered. Both must end the same.
  for (const bool waitForTheSignOut : {false, true}) {
    SCOPED_TRACE(waitForTheSignOut);
    const std::string next = test::freshUser("newcomer");
    if (waitForTheSignOut) {
      a.logoff();
    } else {
      a.client->asyncLogoff(false);
    }
    // Emptied before the login, so that the checks below are about the new session.
    a.events->events.clear();
    a.events->received.clear();
    ASSERT_FALSE(a.login(next, pw(next)));
    ASSERT_TRUE(runUntil([&] { return a.events->has("offline finished") && a.client->isConnected(); }));
    auto hello = send(b, next, "welcome", ChatType::Chat);
    ASSERT_TRUE(runUntil([&] { return a.events->received.size() == 1; }));
    EXPECT_EQ(next, a.client->loginInfo()->username);
    // One login event and no reconnecting: the new session came up on its first try and the end of
    // the old one was not taken for a lost connection.
    EXPECT_EQ(1, a.events->count("login " + next)) << testing::PrintToString(a.events->events);
    EXPECT_FALSE(a.events->has("reconnecting")) << testing::PrintToString(a.events->events);
  }
}

// A server that stays away: what waits for it fails in time, and goes once, when sent again.
TEST_F(ServerRestartTest, AMessageWaitingForAServerThatStaysAwayFailsAndGoesOnceWhenSentAgain) {
  signInBoth();
  // Short, so that the message gives up during the outage. The server is not restarted until the
  // wait inside the lambda is over.
  a.client->setSendPatience(1.0);
  Sending waiting;
  restartServer([&] {
    waiting = send(a, bob, "waiting", ChatType::Chat);
    ASSERT_TRUE(runUntil([&] { return *waiting.outcomes > 0; }));
    EXPECT_TRUE(*waiting.failed);
    EXPECT_EQ(DeliveryState::Failed, waiting.message->deliveryState);
    // The state is looked up in the conversation as well, since the stored message has to say
    // failed just like the object in hand.
    auto stored = a.client->conversationForChatter(bob, ChatType::Chat)->loadMessageWithId(waiting.message->messageId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(DeliveryState::Failed, stored->deliveryState);
  });
  bool resent = false;
  a.client->asyncResendMessage(waiting.message, [&](const ChatMessagePtr&, const std::optional<sys::Error>& error) {
    EXPECT_FALSE(error);
    resent = true;
  });
  ASSERT_TRUE(runUntil([&] { return resent; }));
  // A marker behind the resent message. Waiting for at least two and then comparing the whole list
  // would show a second copy of "waiting".
  auto after = send(a, bob, "after", ChatType::Chat);
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() >= 2; }));
  EXPECT_EQ((std::vector<std::string>{"waiting", "after"}), texts(b.events->received));
  // The resend answers through its own completion and must not call the first one again.
  EXPECT_EQ(1, *waiting.outcomes);
}

// A command sent and waited for while the server is away is told it failed, and so it never goes:
// the app that sends it again is not doubled.
TEST_F(ServerRestartTest, ACommandThatTimedOutWhileTheServerWasAwayNeverGoes) {
  signInBoth();
  a.client->setSendTimeout(0.5);
  restartServer([&] {
    auto command = std::make_shared<ChatMessage>(bob, ChatMessageBody::makeCommand("group_msg"));
    // Blocks until there is an outcome; with the server down that is the timeout set above.
    auto error = a.client->sendMessage(command);
    ASSERT_TRUE(error);
    EXPECT_EQ(kits::chat_error::kSendTimedOut, error->code);
    EXPECT_EQ(DeliveryState::Failed, command->deliveryState);
  });
  // Sent after the reconnect as a marker: once it has arrived, a command still waiting ahead of it
  // would have arrived too.
  auto after = send(a, bob, "after", ChatType::Chat);
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 1; }));
  EXPECT_TRUE(b.events->commands.empty());
}

}  // namespace
