/*
 * Exercises the chat kit against an in-process hub that plays the service. A kit is made on the
 * hub, registered, given a recording delegate and signed in; from then on messages go from kit to
 * hub to the receiver's kit, which stores chat messages and tells its delegates on the main loop.
 * Deliveries therefore show after env.runUntilIdle(). Kits share the hub's accounts, while each
 * user has a store of their own under the sandbox, which outlives the kit. Tests with a folder
 * rebuild the hub on it to play a restart.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <SQLiteCpp/Database.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatStore.h"
#include "kits/KitIds.h"
#include "kits/LocalChatClient.h"
#include "support/core/Environment.h"
#include "support/core/Patience.h"
#include "support/kits/RecordingChatDelegate.h"
#include "support/media/FilmFiles.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"

namespace {

using kits::BodyType;
using kits::ChatHub;
using kits::ChatMessage;
using kits::ChatMessageBody;
using kits::ChatType;
using kits::DeliveryState;
using kits::LocalChatClient;
using sys::Json;
using test::RecordingChatDelegate;
namespace fs = std::filesystem;
namespace chat_error = kits::chat_error;

// Each test gets a fresh hub with three accounts; a test that needs the service to keep things
// replaces this hub through launchHub or ChatHub::create. makeClient uses whichever hub is current
// at that moment, so kits must be made after the replacement.
class ChatKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub->registerAccount("alice", "pw-alice");
    hub->registerAccount("bob", "pw-bob");
    hub->registerAccount("carol", "pw-carol");
  }

  // A registered kit with a recording delegate.
  std::shared_ptr<LocalChatClient> makeClient(std::shared_ptr<RecordingChatDelegate>* delegate = nullptr) {
    // Registration comes before any login, since an unregistered kit refuses to sign in with a
    // general error.
    auto client = LocalChatClient::create(hub);
    client->registerSDKWithAppKey("vavo#parents", "iOSParentProduction", Json{{"IMKIT_CONFIG_ENABLECONSOLELOGGER", false}});
    auto recorder = std::make_shared<RecordingChatDelegate>();
    client->addDelegate(recorder);
    // The kit does not keep its delegates alive, so this list does; otherwise the recorder would
    // die on return when the caller passes no out-parameter, and events would go nowhere.
    delegates.push_back(recorder);
    if (delegate) *delegate = recorder;
    return client;
  }

  // Returns no value on success and the error otherwise, so ASSERT_FALSE(login(...)) reads as
  // "signed in". The result starts as an "unanswered" error: a completion that never comes is then
  // seen as a failed login and not as a success. The callback writes a local by reference, which
  // works because the loop is drained before the return.
  std::optional<sys::Error> login(LocalChatClient& client, const std::string& user, const std::string& password) {
    std::optional<sys::Error> result = sys::Error{"unanswered", -1, {}};
    client.asyncLogin(user, password, [&](const std::optional<kits::ChatLoginInfo>& info,
                                          const std::optional<sys::Error>& error) {
      result = error;
      if (!error) {
        EXPECT_EQ(info->username, user);
      }
    });
    env.runUntilIdle();
    return result;
  }

  // The hub on `folder` (the service relaunched on the same data), knowing `users`, each with the
  // password "pw-<user>".
  void launchHub(const fs::path& folder, const std::vector<std::string>& users) {
    // Accounts are registered again at each launch; what the folder carries over, as the tests
    // below show, are waiting messages, files and friend requests.
    hub = ChatHub::create(folder);
    for (const auto& user : users) hub->registerAccount(user, "pw-" + user);
  }

  static kits::ChatMessagePtr text(const std::string& to, const std::string& words, ChatType type = ChatType::Chat) {
    return std::make_shared<ChatMessage>(to, ChatMessageBody::makeText(words), type);
  }

  // Declared first, so it is destroyed last: the hub and the recorders go while the environment
  // with its main loop is still there.
  test::Environment env;
  std::shared_ptr<ChatHub> hub = ChatHub::create();
  std::vector<std::shared_ptr<RecordingChatDelegate>> delegates;
};

TEST_F(ChatKitTest, TextMessageArrivesWithItsExtensionAndTheSenderTheHubKnows) {
  std::shared_ptr<RecordingChatDelegate> aliceEvents, bobEvents;
  auto alice = makeClient(&aliceEvents);
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));

  const Json ext = {{"fromAvatar", "http://img/a.png"},
                    {"fromConversavtionName", "王小明"},
                    {"classInfo", {{"classId", "12"}, {"className", "三年级二班"}, {"fromSubTitle", ""}, {"toSubTitle", ""}}}};
  auto message = text("bob", "你好 [微笑]");
  message->setExt(ext);
  message->from = "mallory";  // a claimed sender is replaced by the signed-in account
  bool completed = false;
  alice->asyncSendMessage(message, [&](const kits::ChatMessagePtr& m, const std::optional<sys::Error>& error) {
    // Success means no error and the very message object that was sent, not a copy of it.
    completed = !error && m == message;
  });
  // The id and the Delivering state are set before the send returns, so a screen can show the
  // message at once; the outcome follows on the main loop.
  EXPECT_FALSE(message->messageId.empty());
  EXPECT_EQ(message->deliveryState, DeliveryState::Delivering);
  env.runUntilIdle();

  EXPECT_TRUE(completed);
  EXPECT_EQ(message->deliveryState, DeliveryState::Delivered);
  EXPECT_EQ(aliceEvents->count("sent"), 1);
  ASSERT_EQ(bobEvents->received.size(), 1u);
  const auto& got = *bobEvents->received[0];
  EXPECT_EQ(got.messageId, message->messageId);
  EXPECT_EQ(got.from, "alice");
  EXPECT_EQ(got.to, "bob");
  // For the receiver the conversation is named after the other party, alice, though the message's
  // own to field says bob.
  EXPECT_EQ(got.conversationChatter, "alice");
  EXPECT_EQ(got.messageType, ChatType::Chat);
  // Id and timestamp are the same on both sides, which is what lets receipts and history refer to
  // one message.
  EXPECT_EQ(got.timestamp, message->timestamp);
  ASSERT_EQ(got.messageBodies.size(), 1u);
  EXPECT_EQ(got.messageBodies[0].type, BodyType::Text);
  EXPECT_EQ(got.messageBodies[0].text, "你好 [微笑]");
  EXPECT_EQ(got.ext(), ext);
  EXPECT_FALSE(got.isRead);

  // The stored copy on the receiving side reads back the same.
  auto stored = bob->conversationForChatter("alice", ChatType::Chat)->latestMessage();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ext(), ext);
  EXPECT_EQ(stored->messageBodies[0].text, "你好 [微笑]");
}

TEST_F(ChatKitTest, UnreadCountsPagesAndMarkRead) {
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto alice = makeClient();
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  for (const char* words : {"one", "two", "three"}) {
    alice->asyncSendMessage(text("bob", words));
    // A second between sends gives the three messages distinct timestamps, on which the paging
    // below depends.
    env.advance(1.0);
  }
  env.runUntilIdle();

  auto conversation = bob->conversationForChatter("alice", ChatType::Chat);
  EXPECT_EQ(conversation->unreadMessagesCount(), 3);
  EXPECT_EQ(alice->conversationForChatter("bob", ChatType::Chat)->unreadMessagesCount(), 0);
  EXPECT_EQ(bob->conversations().size(), 1u);

  // Pages hold the newest messages before the given millisecond time, oldest first: asking for 2
  // gives "two", "three". The time itself is excluded, so passing the first message's timestamp
  // continues without a repeat and yields only "one", although 5 were asked for.
  auto page = conversation->loadNumbersOfMessages(2, static_cast<std::int64_t>(env.now() * 1000) + 1);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]->messageBodies[0].text, "two");
  EXPECT_EQ(page[1]->messageBodies[0].text, "three");
  auto older = conversation->loadNumbersOfMessages(5, page[0]->timestamp);
  ASSERT_EQ(older.size(), 1u);
  EXPECT_EQ(older[0]->messageBodies[0].text, "one");

  EXPECT_TRUE(conversation->markMessageWithId(older[0]->messageId, true));
  EXPECT_EQ(conversation->unreadMessagesCount(), 2);
  env.runUntilIdle();
  // Marking a single message above may have sent an event of its own, so the count is taken once
  // the loop is idle. Marking the remaining two then adds exactly one, not one per message, and
  // the second call, which changes nothing, adds none.
  const int changesBefore = bobEvents->count("unread changed");
  EXPECT_TRUE(conversation->markAllMessagesAsRead(true));
  EXPECT_FALSE(conversation->markAllMessagesAsRead(true));  // nothing left to change
  env.runUntilIdle();
  EXPECT_EQ(conversation->unreadMessagesCount(), 0);
  EXPECT_EQ(bobEvents->count("unread changed"), changesBefore + 1);

  // Removing the newest message moves latestMessage back to the one before; with nothing left it
  // is null.
  EXPECT_TRUE(conversation->removeMessageWithId(page[1]->messageId));
  EXPECT_EQ(conversation->latestMessage()->messageBodies[0].text, "two");
  conversation->removeAllMessages();
  EXPECT_EQ(conversation->latestMessage(), nullptr);
  EXPECT_TRUE(bob->removeConversationByChatter("alice", true, true));
  EXPECT_FALSE(bob->removeConversationByChatter("alice", true, true));
  EXPECT_TRUE(bob->conversations().empty());
}

// Removing a conversation: the store always loses it; the in-memory list (conversations() until the
// next login) only with append2Chat, which alone tells the delegates of a changed list.
TEST_F(ChatKitTest, RemovingAConversationUpdatesTheInMemoryListOnlyWithAppend2Chat) {
  // The two flags are independent: deleteMessages decides whether the message survives,
  // append2Chat whether the list in memory follows. With {false, false} the conversation stays
  // listed with its message, with {true, false} it stays listed but empty, with {false, true} it
  // leaves the list though the message is kept.
  struct Case {
    bool deleteMessages;
    bool append2Chat;
    bool listedNow;
    bool messagesKept;
  };
  for (const Case c : {Case{false, false, true, true}, Case{true, false, true, false}, Case{false, true, false, true},
                       Case{true, true, false, false}}) {
    SCOPED_TRACE(testing::Message() << "deleteMessages " << c.deleteMessages << ", append2Chat " << c.append2Chat);
    std::shared_ptr<RecordingChatDelegate> bobEvents;
    auto alice = makeClient();
    auto bob = makeClient(&bobEvents);
    ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
    ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
    auto sent = text("bob", "hello");
    alice->asyncSendMessage(sent);
    env.runUntilIdle();
    ASSERT_EQ(bob->conversations().size(), 1u);
    bobEvents->events.clear();

    EXPECT_TRUE(bob->removeConversationByChatter("alice", c.deleteMessages, c.append2Chat));
    env.runUntilIdle();
    EXPECT_EQ(bob->conversations().size(), c.listedNow ? 1u : 0u);
    EXPECT_EQ(bobEvents->count("conversations 0"), c.append2Chat ? 1 : 0);
    // A conversation still in memory can be removed from it later.
    if (c.listedNow) {
      // A conversation that is still listed counts 1 unread while its message is kept and 0 once
      // the message was deleted.
      EXPECT_EQ(bob->conversations()[0]->unreadMessagesCount(), c.messagesKept ? 1 : 0);
      EXPECT_TRUE(bob->removeConversationByChatter("alice", false, true));
      EXPECT_TRUE(bob->conversations().empty());
    }
    EXPECT_FALSE(bob->removeConversationByChatter("alice", false, true));

    // The next login reads the list from the store: the conversation is gone, its messages kept
    // unless they were deleted.
    bob->asyncLogoff(false);
    env.runUntilIdle();
    ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
    EXPECT_TRUE(bob->conversations().empty());
    // conversationForChatter hands out a conversation even though the list is empty, so the
    // message can be looked up by id to see whether it is still stored.
    EXPECT_EQ(bob->conversationForChatter("alice", ChatType::Chat)->loadMessageWithId(sent->messageId) != nullptr,
              c.messagesKept);
    bob->asyncLogoff(false);
    alice->asyncLogoff(false);
    env.runUntilIdle();
    // The four cases use the same accounts, so the stores are wiped once both users are signed
    // off; messages kept by one case would otherwise be there in the next.
    fs::remove_all(sys::Sandbox::library() / "IMKit");
  }
}

TEST_F(ChatKitTest, WrittenBackExtensionSurvivesReopeningTheStore) {
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto alice = makeClient();
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  auto voice = text("bob", "voice stand-in");
  voice->setExt(Json{{"fromConversavtionName", "Alice"}});
  alice->asyncSendMessage(voice);
  env.runUntilIdle();
  ASSERT_EQ(bobEvents->received.size(), 1u);

  auto received = bobEvents->received[0];
  // ext() gives access to the message's own extension, so the change is made in place and reaches
  // the store through the explicit write-back.
  received->ext()["isPlayed"] = true;
  EXPECT_TRUE(received->updateMessageExtToDB());
  bob->asyncLogoff(false);
  env.runUntilIdle();
  EXPECT_FALSE(received->updateMessageExtToDB());  // the store closed with the session

  // A new kit has nothing in memory, so the extension it shows must have been read from the store.
  auto again = makeClient();
  ASSERT_FALSE(login(*again, "bob", "pw-bob"));
  auto list = again->conversations();
  ASSERT_EQ(list.size(), 1u);
  auto stored = list[0]->latestMessage();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->ext(), (Json{{"fromConversavtionName", "Alice"}, {"isPlayed", true}}));
}

TEST_F(ChatKitTest, DeadAndRemovedDelegatesAreNotCalled) {
  auto bob = makeClient();
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  // These recorders are made here and not through makeClient, whose list would keep them alive;
  // dies is therefore the only owner, and its reset destroys the object.
  auto dies = std::make_shared<RecordingChatDelegate>();
  auto removed = std::make_shared<RecordingChatDelegate>();
  auto stays = std::make_shared<RecordingChatDelegate>();
  bob->addDelegate(dies);
  bob->addDelegate(removed);
  bob->addDelegate(stays);
  bob->addDelegate(stays);  // adding twice still calls once

  ChatMessage incoming("bob", ChatMessageBody::makeText("hi"));
  incoming.from = "alice";
  hub->injectMessage(incoming);
  // The delegate dies between the event and its delivery on the main loop.
  std::weak_ptr<RecordingChatDelegate> watch = dies;
  dies.reset();
  bob->removeDelegate(removed.get());
  env.runUntilIdle();

  // The weak pointer has expired, so neither the kit nor the queued event held the delegate.
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(stays->count("message"), 1);
  EXPECT_TRUE(removed->events.empty());
}

TEST_F(ChatKitTest, AMessageWhoseIdIsTakenIsDroppedAndOverwritesNothing) {
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  auto own = text("alice", "mine");
  bob->asyncSendMessage(own);
  env.runUntilIdle();

  // The forged message claims the id of bob's own stored message, and "twice" arrives two times
  // under one id. Of the three injections one is received: ids are unique in a user's store,
  // whoever wrote the message.
  ChatMessage forged("bob", ChatMessageBody::makeText("forged"));
  forged.from = "alice";
  forged.messageId = own->messageId;
  hub->injectMessage(forged);
  ChatMessage twice("bob", ChatMessageBody::makeText("twice"));
  twice.from = "alice";
  twice.messageId = "m-2";
  hub->injectMessage(twice);
  hub->injectMessage(twice);
  env.runUntilIdle();

  ASSERT_EQ(bobEvents->received.size(), 1u);
  EXPECT_EQ(bobEvents->received[0]->messageBodies[0].text, "twice");
  auto kept = bob->conversationForChatter("alice", ChatType::Chat)->loadMessageWithId(own->messageId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->messageBodies[0].text, "mine");
  EXPECT_TRUE(kept->isOutgoing);
}

TEST_F(ChatKitTest, ForcedSignOutReachesEveryDelegateAndEndsTheSession) {
  // Each case names the hub method to call as a member pointer, the event that both delegates must
  // see, and the code of a later login. An empty login result is mapped to 0 at the end, so one
  // comparison serves success and failure.
  struct Case {
    const char* name;
    void (ChatHub::*inject)(const std::string&);
    const char* event;
    long loginErrorAfterwards;  // 0: the account still signs in
  };
  const Case cases[] = {
      {"signed in elsewhere", &ChatHub::signInElsewhere, "signed in elsewhere", 0},
      {"removed from server", &ChatHub::removeFromServer, "removed from server", chat_error::kUserNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub->registerAccount("bob", "pw-bob");
    std::shared_ptr<RecordingChatDelegate> first;
    auto bob = makeClient(&first);
    auto second = std::make_shared<RecordingChatDelegate>();
    bob->addDelegate(second);
    ASSERT_FALSE(login(*bob, "bob", "pw-bob"));

    ((*hub).*(c.inject))("bob");
    env.runUntilIdle();
    EXPECT_EQ(first->count(c.event), 1);
    EXPECT_EQ(second->count(c.event), 1);
    EXPECT_FALSE(bob->isLoggedIn());
    EXPECT_TRUE(bob->conversations().empty());

    // The app logs off afterwards and waits for the completion.
    bool loggedOff = false;
    // The session has already ended at this point; the log-off must still complete, and without an
    // error, or code waiting for it would never go on.
    bob->asyncLogoff(false, [&](const std::optional<sys::Error>& error) { loggedOff = !error; });
    env.runUntilIdle();
    EXPECT_TRUE(loggedOff);

    // A different kit tries, so the code reflects the account on the hub and not leftovers in the
    // signed-out kit.
    auto error = login(*makeClient(), "bob", "pw-bob");
    EXPECT_EQ(error ? error->code : 0, c.loginErrorAfterwards);
  }
}

TEST_F(ChatKitTest, LoginFailuresCarryTheirCodes) {
  struct Case {
    const char* user;
    const char* password;
    bool reachable;
    long code;
  };
  // An empty user name is an invalid argument, while an empty password is treated as an ordinary
  // wrong one. The unreachable case uses the right credentials, so nothing but the connection can
  // explain its code.
  const Case cases[] = {
      {"alice", "wrong", true, chat_error::kAuthenticationFailed},
      {"alice", "", true, chat_error::kAuthenticationFailed},
      {"nobody", "pw-alice", true, chat_error::kUserNotFound},
      {"alice", "pw-alice", false, chat_error::kServerNotReachable},
      {"", "pw-alice", true, chat_error::kInvalidArgument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "/" + c.password);
    hub->setServerReachable(c.reachable);
    std::shared_ptr<RecordingChatDelegate> events;
    auto client = makeClient(&events);
    auto error = login(*client, c.user, c.password);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, chat_error::kDomain);
    EXPECT_EQ(error->code, c.code);
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_FALSE(client->loginInfo());
    // The failure arrives twice: in the completion and as one delegate event with the same code.
    EXPECT_EQ(events->count("login error " + std::to_string(c.code)), 1);
  }
  hub->setServerReachable(true);
  auto client = makeClient();
  EXPECT_FALSE(login(*client, "alice", "pw-alice"));
  EXPECT_EQ(client->loginInfo()->username, "alice");
  // A second login in an open session is refused even with the right password.
  EXPECT_EQ(login(*client, "alice", "pw-alice")->code, chat_error::kAlreadyLoggedIn);

  auto unregistered = LocalChatClient::create(hub);
  EXPECT_EQ(login(*unregistered, "alice", "pw-alice")->code, chat_error::kGeneral);
}

TEST_F(ChatKitTest, HeldSendsSettleAsDeliveredOrFailed) {
  std::shared_ptr<RecordingChatDelegate> aliceEvents, bobEvents;
  auto alice = makeClient(&aliceEvents);
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  // With Hold the hub keeps each send pending until settleSend decides it; the messages stay
  // Delivering even when the loop is idle.
  hub->setSendPolicy(ChatHub::SendPolicy::Hold);

  auto first = text("bob", "first");
  auto second = text("bob", "second");
  alice->asyncSendMessage(first);
  alice->asyncSendMessage(second);
  env.runUntilIdle();
  EXPECT_EQ(hub->pendingSends(), (std::vector<std::string>{first->messageId, second->messageId}));
  EXPECT_TRUE(bobEvents->received.empty());
  EXPECT_EQ(first->deliveryState, DeliveryState::Delivering);

  // The first is settled as delivered, the second with an error. A settled id is no longer
  // pending, so asking again returns false and cannot change the outcome.
  EXPECT_TRUE(hub->settleSend(first->messageId));
  EXPECT_TRUE(hub->settleSend(second->messageId, kits::chatError(chat_error::kSendFailed, "dropped")));
  EXPECT_FALSE(hub->settleSend(second->messageId));
  env.runUntilIdle();

  EXPECT_EQ(first->deliveryState, DeliveryState::Delivered);
  EXPECT_EQ(second->deliveryState, DeliveryState::Failed);
  EXPECT_EQ(aliceEvents->count("sent"), 1);
  EXPECT_EQ(aliceEvents->count("sent error " + std::to_string(chat_error::kSendFailed)), 1);
  ASSERT_EQ(bobEvents->received.size(), 1u);
  EXPECT_EQ(bobEvents->received[0]->messageBodies[0].text, "first");
  // The sender's store keeps the outcome.
  auto stored = alice->conversationForChatter("bob", ChatType::Chat)->loadNumbersOfMessages(10, INT64_MAX);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->deliveryState, DeliveryState::Delivered);
  EXPECT_EQ(stored[1]->deliveryState, DeliveryState::Failed);

  // A failed message goes again with the same id.
  hub->setSendPolicy(ChatHub::SendPolicy::Deliver);
  // The policy is back to Deliver, so the resend settles by itself. The receiver ends up with two
  // messages, since the failed attempt had never reached bob.
  const std::string id = second->messageId;
  alice->asyncResendMessage(second);
  env.runUntilIdle();
  EXPECT_EQ(second->messageId, id);
  EXPECT_EQ(second->deliveryState, DeliveryState::Delivered);
  EXPECT_EQ(bobEvents->received.size(), 2u);
}

TEST_F(ChatKitTest, SendsThatCannotGoOutFail) {
  auto alice = makeClient();
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  struct Case {
    const char* name;
    kits::ChatMessagePtr message;
    long code;
  };
  auto missingFile = std::make_shared<ChatMessage>(
      "bob", ChatMessageBody::makeImage((env.root() / "missing.png").string()), ChatType::Chat);
  // All four messages are written in an open session; what stops them is the receiver or the file,
  // and each failure has a code of its own.
  const Case cases[] = {
      {"unknown receiver", text("nobody", "hi"), chat_error::kUserNotFound},
      {"not a member", text("g-none", "hi", ChatType::GroupChat), chat_error::kGroupNotFound},
      {"no receiver", text("", "hi"), chat_error::kInvalidArgument},
      {"attachment missing", missingFile, chat_error::kFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<sys::Error> got;
    alice->asyncSendMessage(c.message, [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { got = e; });
    env.runUntilIdle();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->code, c.code);
    EXPECT_EQ(c.message->deliveryState, DeliveryState::Failed);
  }
  // Written with no session open, it is still the writer's own message: one that failed.
  auto out = makeClient();
  auto unsent = text("bob", "hi");
  // This kit has never signed in. The synchronous send returns the error directly, and the message
  // is still given an id, its direction and its conversation, so a screen can show it as failed.
  EXPECT_EQ(out->sendMessage(unsent)->code, chat_error::kNotLoggedIn);
  EXPECT_TRUE(unsent->isOutgoing);
  EXPECT_EQ(unsent->deliveryState, DeliveryState::Failed);
  EXPECT_FALSE(unsent->messageId.empty());
  EXPECT_EQ(unsent->conversationChatter, "bob");
}

// What a user writes while the service cannot be reached is kept in its conversation as failed,
// a film in a copy of the kit's own, and goes out once when resent in a session; a user whose login
// was refused gets no store to write in.
TEST_F(ChatKitTest, WrittenWithoutASessionIsKeptOnlyForAUserOutOfReach) {
  // The two cases differ in why the login fails. With the service out of reach the kit still opens
  // the user's store, so what is written can be read back; after a refused login
  // conversationForChatter returns null and there is nothing to read.
  struct Case {
    const char* name;
    bool reachable;
    const char* password;
    bool kept;
  };
  const Case cases[] = {
      {"service out of reach", false, "pw-alice", true},
      {"login refused", true, "wrong", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<RecordingChatDelegate> bobEvents;
    auto bob = makeClient(&bobEvents);
    ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
    auto alice = makeClient();
    // Only the login meets the unreachable hub. It is reachable again for the sends, so their
    // error comes from the missing session, not from the connection.
    hub->setServerReachable(c.reachable);
    ASSERT_TRUE(login(*alice, "alice", c.password));
    hub->setServerReachable(true);

    const fs::path export_ = env.root() / "export.mp4";
    std::ofstream(export_, std::ios::binary) << "a film";
    auto words = text("bob", "在吗");
    auto film = std::make_shared<ChatMessage>("bob", ChatMessageBody::makeVideo(export_.string(), 2), ChatType::Chat);
    for (const auto& message : {words, film}) {
      std::optional<sys::Error> error;
      alice->asyncSendMessage(message, [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { error = e; });
      env.runUntilIdle();
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code, chat_error::kNotLoggedIn);
      EXPECT_EQ(message->deliveryState, DeliveryState::Failed);
    }
    // The exported file goes before anything is read back, so the film can survive only in a copy.
    fs::remove(export_);
    auto conversation = alice->conversationForChatter("bob", ChatType::Chat);
    ASSERT_EQ(conversation != nullptr, c.kept);
    if (!c.kept) {
      // The refused case ends here: with no store there is nothing to read or resend, only
      // sessions to close.
      alice->asyncLogoff(false);
      bob->asyncLogoff(false);
      env.runUntilIdle();
      continue;
    }
    auto stored = conversation->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max());
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& message : stored) {
      EXPECT_EQ(message->deliveryState, DeliveryState::Failed);
      EXPECT_EQ(message->from, "alice");
      EXPECT_TRUE(message->isOutgoing);
    }
    // Finds a message by the type of its first body, so the checks do not depend on the order of
    // two messages that may share a timestamp.
    const auto kept = [](const std::vector<kits::ChatMessagePtr>& messages, BodyType type) -> kits::ChatMessagePtr {
      for (const auto& message : messages)
        if (message->messageBodies.front().type == type) return message;
      return nullptr;
    };
    ASSERT_TRUE(kept(stored, BodyType::Text));
    EXPECT_EQ(kept(stored, BodyType::Text)->messageBodies.front().text, "在吗");
    ASSERT_TRUE(kept(stored, BodyType::Video));
    EXPECT_TRUE(fs::exists(kept(stored, BodyType::Video)->messageBodies.front().localPath));

    // The session opens: both are sent again and arrive once each, the conversation handed out
    // before reading on.
    ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
    // The copies loaded from the store are resent, not the objects the test wrote, as a screen
    // opened later would do.
    for (const auto& message : stored) alice->asyncResendMessage(message, {});
    env.runUntilIdle();
    ASSERT_EQ(bobEvents->received.size(), 2u);
    ASSERT_TRUE(kept(bobEvents->received, BodyType::Text));
    EXPECT_EQ(kept(bobEvents->received, BodyType::Text)->messageBodies.front().text, "在吗");
    EXPECT_TRUE(kept(bobEvents->received, BodyType::Video));
    for (const auto& message : conversation->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max()))
      EXPECT_EQ(message->deliveryState, DeliveryState::Delivered);
    alice->asyncLogoff(false);
    bob->asyncLogoff(false);
    env.runUntilIdle();
  }
}

// A film the service cannot take is stored failed in a copy of the kit's own: the file it was
// given (an export, which a launch clears away) can go, and a resend still sends the film.
TEST_F(ChatKitTest, AFilmTheServiceCannotTakeIsKeptInTheKitsOwnCopyForItsResend) {
  // The service's folder cannot take files while a file stands in its place.
  const fs::path hubFiles = env.root() / "hub", away = env.root() / "hub-away";
  // The hub gets a folder that the test can later swap for a plain file, and the accounts must be
  // registered on it because it replaces the fixture's hub.
  hub = ChatHub::create(hubFiles);
  hub->registerAccount("alice", "pw-alice");
  hub->registerAccount("bob", "pw-bob");
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  auto alice = makeClient();
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  // The folder is created if it is not there yet, since the rename needs something to move. Moving
  // it instead of deleting it keeps what the hub stored for the second half.
  fs::create_directories(hubFiles);
  fs::rename(hubFiles, away);
  std::ofstream(hubFiles) << "in the way";

  const fs::path export_ = env.root() / "export.mp4";
  std::ofstream(export_, std::ios::binary) << "a film";
  auto film = std::make_shared<ChatMessage>("bob", ChatMessageBody::makeVideo(export_.string(), 2), ChatType::Chat);
  std::optional<sys::Error> error;
  alice->asyncSendMessage(film, [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { error = e; });
  env.runUntilIdle();
  // The folder is put back before the assertions and before the resend, which needs it to store
  // the film.
  fs::remove(hubFiles);
  fs::rename(away, hubFiles);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, chat_error::kFileNotFound);
  fs::remove(export_);

  auto kept = alice->conversationForChatter("bob", ChatType::Chat)->loadNumbersOfMessages(10, INT64_MAX);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->deliveryState, DeliveryState::Failed);
  // Two things show that the path is the kit's own: it differs from the exported file's, and it
  // exists after that file was removed.
  const std::string own = kept[0]->messageBodies.front().localPath;
  EXPECT_NE(own, export_.string());
  EXPECT_TRUE(fs::exists(own));

  alice->asyncResendMessage(kept[0], {});
  env.runUntilIdle();
  EXPECT_EQ(kept[0]->deliveryState, DeliveryState::Delivered);
  ASSERT_EQ(bobEvents->received.size(), 1u);
  EXPECT_EQ(bobEvents->received[0]->messageBodies.front().type, BodyType::Video);
  // The resend sends the kit's copy as it is, without another copy of it.
  EXPECT_EQ(kept[0]->messageBodies.front().localPath, own);
}

// Sends from a serial queue, where the call blocks until the hub's answer or the timeout, while
// runUntilIdle keeps the main loop turning until the queue has finished.
TEST_F(ChatKitTest, SynchronousSendOnAWorkerQueueReturnsTheOutcome) {
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto alice = makeClient();
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  auto queue = sys::DispatchQueue::serial("GROUPNOTICE_SENDNOTICE");

  auto command = std::make_shared<ChatMessage>("bob", ChatMessageBody::makeCommand("group_notice"));
  command->setExt(Json{{"noticeid", "n1"}, {"title", "通知"}});
  // The starting values are the opposite of what is expected: delivered begins with an error and
  // failed without one, so a worker that never ran fails both checks.
  std::optional<sys::Error> delivered = sys::Error{}, failed;
  queue->async([&] { delivered = alice->sendMessage(command); });
  env.runUntilIdle();
  EXPECT_FALSE(delivered);
  EXPECT_EQ(command->deliveryState, DeliveryState::Delivered);
  ASSERT_EQ(bobEvents->commands.size(), 1u);
  EXPECT_EQ(bobEvents->commands[0]->messageBodies.back().action, "group_notice");
  EXPECT_EQ(bobEvents->commands[0]->ext()["noticeid"], "n1");
  // Commands are handed over, never kept as a conversation.
  EXPECT_TRUE(bob->conversations().empty());

  hub->setSendPolicy(ChatHub::SendPolicy::Hold);
  // Nothing settles the held message, so the send gives up at this limit and reports the timeout;
  // the small value keeps the wait short.
  alice->setSendTimeout(0.05);
  queue->async([&] { failed = alice->sendMessage(text("bob", "held")); });
  env.runUntilIdle();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->code, chat_error::kSendTimedOut);
}

TEST_F(ChatKitTest, MessagesForASignedOutUserArriveAsOfflineAtLogin) {
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto alice = makeClient();
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  // Bob has no kit yet, so the hub keeps the message and the command for him. At his login they
  // arrive as two separate batches of one, along with a finishing event, and the message counts as
  // unread.
  alice->asyncSendMessage(text("bob", "while you were away"));
  alice->sendMessage(std::make_shared<ChatMessage>("bob", ChatMessageBody::makeCommand("group_msg")));
  env.runUntilIdle();

  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  EXPECT_EQ(bobEvents->count("offline messages 1"), 1);
  EXPECT_EQ(bobEvents->count("offline commands 1"), 1);
  EXPECT_EQ(bobEvents->count("offline finished"), 1);
  EXPECT_EQ(bob->conversationForChatter("alice", ChatType::Chat)->unreadMessagesCount(), 1);
}

// The hub stands in for the service, which keeps what waits for someone not signed in: a relaunch
// on the same folder delivers it once, attachment and all, also when the same message is handed in
// again at the next launch (the demo's history is), and nothing is kept twice.
TEST_F(ChatKitTest, WhatWaitsForASignedOutUserOutlivesARelaunchOnTheSameFolder) {
  const fs::path folder = env.root() / "kept-hub";
  const fs::path picturePath = env.root() / "photo.png";
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(QString::fromStdString(picturePath.string())));
  // The id is fixed, so each launch hands in what the hub must recognise as the same picture.
  ChatMessage picture("bob", ChatMessageBody::makeImage(picturePath.string()), ChatType::Chat);
  picture.from = "alice";
  picture.messageId = "seeded-picture";
  // The files the hub keeps, its list of waiting messages aside.
  const auto storedFiles = [&] {
    // Names starting with offline.json are skipped, which covers the list and its backup; the rest
    // are pictures and thumbnails.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("offline.json", 0) != 0) ++files;
    return files;
  };
  // A launch: a hub on the folder knowing the accounts, the seeded picture handed in.
  const auto launch = [&] {
    hub = ChatHub::create(folder);
    hub->registerAccount("alice", "pw-alice");
    hub->registerAccount("bob", "pw-bob");
    hub->injectMessage(picture);
  };

  launch();
  // Handed in a second time within one launch as well, so both kinds of repetition are covered.
  hub->injectMessage(picture);
  {
    auto alice = makeClient();
    ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
    alice->asyncSendMessage(text("bob", "while you were away"));
    env.runUntilIdle();
    alice->asyncLogoff(false);
    env.runUntilIdle();
  }
  const std::size_t filesKept = storedFiles();
  EXPECT_EQ(filesKept, 2u) << "the picture and its thumbnail, once";

  launch();
  EXPECT_EQ(storedFiles(), filesKept) << "the picture handed in again is not stored again";
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  // The two are the picture, injected three times in all, and alice's text.
  EXPECT_EQ(bobEvents->count("offline messages 2"), 1);
  auto conversation = bob->conversationForChatter("alice", ChatType::Chat);
  ASSERT_TRUE(conversation);
  const auto kept = conversation->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max());
  ASSERT_EQ(kept.size(), 2u);
  std::set<std::string> texts;
  kits::ChatMessagePtr got;
  for (const auto& message : kept) {
    if (message->messageBodies.front().type == BodyType::Image) got = message;
    else texts.insert(message->messageBodies.front().text);
  }
  EXPECT_EQ(texts, std::set<std::string>{"while you were away"});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->messageId, "seeded-picture");
  bool fetched = false;
  bob->asyncFetchMessage(got, [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { fetched = !e; });
  env.runUntilIdle();
  EXPECT_TRUE(fetched) << "the picture stored before the relaunch is still served";
  EXPECT_EQ(QImage(QString::fromStdString(got->messageBodies.front().localPath)).size(), QSize(64, 48));
  // Only files of its own folder: a remote path a message names is never a way out of it.
  EXPECT_TRUE(fs::exists(picturePath));
  // The picture still exists in the folder above, so a refusal of "../photo.png" is a matter of
  // the path and not of a missing file.
  for (const std::string name : {"../photo.png", "..", "", "a/../../photo.png"})
    EXPECT_FALSE(hub->fileForRemotePath("loopback://files/" + name)) << name;
  bob->asyncLogoff(false);
  env.runUntilIdle();

  // What was delivered is no longer kept: the next launch delivers nothing a second time (the
  // store would drop a repeated id, so the deliveries are what is counted).
  launch();
  std::shared_ptr<RecordingChatDelegate> againEvents;
  auto again = makeClient(&againEvents);
  ASSERT_FALSE(login(*again, "bob", "pw-bob"));
  env.runUntilIdle();
  // An event for a live message or for a non-empty offline batch counts as a delivery; "offline
  // messages 0" is an empty batch and is let through.
  for (const auto& event : againEvents->events) {
    const bool delivery = event == "message" || (event.rfind("offline messages ", 0) == 0 && event != "offline messages 0");
    EXPECT_FALSE(delivery) << event;
  }
  EXPECT_EQ(again->conversationForChatter("alice", ChatType::Chat)
                ->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max())
                .size(),
            2u);
  again->asyncLogoff(false);
  env.runUntilIdle();
}

// The hub's folder holds the files it stored and its list of waiting messages; only the first are
// ever served, by the names the hub gave them, also after a relaunch.
TEST_F(ChatKitTest, TheHubServesOnlyTheFilesItStoredNeverItsListOfWaitingMessages) {
  const fs::path folder = env.root() / "kept-hub";
  const auto launch = [&] { launchHub(folder, {"alice", "bob", "carol"}); };
  launch();
  const fs::path notes = env.root() / "notes.txt";
  std::ofstream(notes) << "homework";
  auto alice = makeClient();
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  // Carol never signs in during this test, so the message stays in the waiting list, and the
  // list's file exists beside the attachment that is served.
  auto sent = std::make_shared<ChatMessage>("carol", ChatMessageBody::makeFile(notes.string()));
  alice->asyncSendMessage(sent);
  env.runUntilIdle();
  ASSERT_TRUE(fs::exists(folder / "offline.json")) << "carol is away: the message waits for her";
  const std::string stored = sent->messageBodies[0].remotePath;
  ASSERT_TRUE(hub->fileForRemotePath(stored));
  alice->asyncLogoff(false);
  env.runUntilIdle();

  launch();
  EXPECT_TRUE(hub->fileForRemotePath(stored)) << "by the name the hub gave it";
  // The prefix is cut off and the next 32 characters are taken as the id; the near misses below
  // are built from it.
  const std::string id = std::string(stored).substr(std::string("loopback://files/").size(), 32);
  // Each name departs from the form of a stored name in some way: the list and its backup, also in
  // capitals, an id one character short, two extensions, a path after the id, capital letters in
  // the id, a dot with no extension, and an extension that is too long.
  const std::vector<std::string> refused = {"offline.json", "offline.json.bak", "OFFLINE.JSON", id.substr(0, 31),
                                            id + ".json.bak", id + "/..", "ABCDEF" + id.substr(6), id + ".",
                                            id + ".toolongext"};
  for (const auto& name : refused) {
    EXPECT_FALSE(hub->fileForRemotePath("loopback://files/" + name)) << name;
  }

  // A message naming the list as its attachment fetches nothing.
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  // The body is made without a file and given its remote path by hand, so it names something the
  // hub never handed out as an attachment.
  ChatMessage bait("bob", ChatMessageBody::makeFile(""), ChatType::Chat);
  bait.from = "alice";
  bait.messageBodies[0].remotePath = "loopback://files/offline.json";
  hub->injectMessage(bait);
  env.runUntilIdle();
  // The message itself is delivered; just its attachment cannot be fetched, so localPath stays
  // empty.
  ASSERT_EQ(bobEvents->received.size(), 1u);
  std::optional<sys::Error> fetchError;
  bob->asyncFetchMessage(bobEvents->received[0],
                         [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { fetchError = e; });
  env.runUntilIdle();
  ASSERT_TRUE(fetchError);
  EXPECT_EQ(fetchError->code, chat_error::kFileNotFound);
  EXPECT_TRUE(bobEvents->received[0]->messageBodies[0].localPath.empty());
  bob->asyncLogoff(false);
  env.runUntilIdle();
}

// What waits for a user leaves the service only once their kit has stored it: a store that cannot
// write leaves it waiting, in the list's file as well, for the next login.
TEST_F(ChatKitTest, AWaitingMessageLeavesTheServiceOnlyOnceStored) {
  const fs::path folder = env.root() / "kept-hub";
  const auto launch = [&] { launchHub(folder, {"alice", "bob"}); };
  launch();
  {
    auto alice = makeClient();
    ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
    alice->asyncSendMessage(text("bob", "while you were away"));
    alice->sendMessage(std::make_shared<ChatMessage>("bob", ChatMessageBody::makeCommand("group_msg")));
    env.runUntilIdle();
    alice->asyncLogoff(false);
    env.runUntilIdle();
  }
  // Bob's store refuses every message, as a full disk would.
  const fs::path bobStore = sys::Sandbox::library() / "IMKit" / kits::sha256Hex("bob") / "chat.db";
  // Opening the store once creates the database and its messages table, which the trigger needs
  // before bob has ever signed in.
  ASSERT_TRUE(kits::ChatStore::open(bobStore));
  // The trigger makes SQLite abort each insert into messages, so the kit meets a real write error.
  // The connection is opened and closed within each call, so it does not hold the database while
  // the kit uses it.
  const auto refuse = [&](bool on) {
    SQLite::Database db(bobStore.string(), SQLite::OPEN_READWRITE);
    db.exec(on ? "CREATE TRIGGER refuse BEFORE INSERT ON messages BEGIN SELECT RAISE(ABORT, 'disk full'); END"
               : "DROP TRIGGER refuse");
  };
  refuse(true);
  // One complete session on a new kit; the recorder handed back outlives it through the fixture's
  // list and the caller's pointer.
  const auto signInBob = [&](std::shared_ptr<RecordingChatDelegate>& events) {
    auto bob = makeClient(&events);
    ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
    bob->asyncLogoff(false);
    env.runUntilIdle();
  };
  std::shared_ptr<RecordingChatDelegate> first, second, third;
  signInBob(first);
  EXPECT_EQ(first->count("offline messages 1"), 0) << "not stored";
  EXPECT_EQ(first->count("offline commands 1"), 1) << "a command is handed over, never stored";

  refuse(false);
  // Between the failed login and the next one the hub object is replaced, so the message can come
  // only from the folder.
  launch();  // from the list's file
  signInBob(second);
  EXPECT_EQ(second->count("offline messages 1"), 1);
  EXPECT_EQ(second->count("offline commands 1"), 0) << "handed over once";

  // A further launch shows that the file was updated too: a message removed just from memory would
  // come back here.
  launch();
  signInBob(third);
  EXPECT_EQ(third->count("offline messages 1"), 0) << "stored, so no longer kept";
}

// A message for a group of members who are all away is written to the list once, and the list's
// file keeps the one before as its backup, read when the file itself is damaged.
TEST_F(ChatKitTest, AGroupMessageForMembersAwayIsWrittenOnceAndTheListHasABackup) {
  const fs::path folder = env.root() / "kept-hub";
  const auto launch = [&] {
    launchHub(folder, {"alice", "bob", "carol", "dave"});
    // The group is put in again with each launch, since the new hub object must know its members.
    hub->putGroup(kits::ChatGroup{"g1", "三年级家长群", "alice", {"alice", "bob", "carol", "dave"}});
  };
  // Reads a list file into the number of waiting messages per user. Parsing is done without
  // exceptions, so a missing or damaged file gives an empty map and the comparison fails with
  // readable values.
  const auto waiting = [&](const fs::path& file) {
    std::map<std::string, std::size_t> counts;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const Json list = Json::parse(text.str(), nullptr, false);
    if (!list.is_object() || !list.contains("users")) return counts;
    for (const auto& [user, messages] : list["users"].items()) counts[user] = messages.size();
    return counts;
  };
  launch();
  auto alice = makeClient();
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  alice->asyncSendMessage(text("bob", "first"));
  env.runUntilIdle();
  alice->asyncSendMessage(text("g1", "大家好", ChatType::GroupChat));
  env.runUntilIdle();
  using Counts = std::map<std::string, std::size_t>;
  // Bob has the first text and the group message, the others just the latter; alice wrote it and
  // gets none. The backup is the state one write earlier, bob 1. Had the group message been
  // written once per member, the backup would already show part of it, such as bob 2 and carol 1.
  EXPECT_EQ(waiting(folder / "offline.json"), (Counts{{"bob", 2}, {"carol", 1}, {"dave", 1}}));
  EXPECT_EQ(waiting(folder / "offline.json.bak"), (Counts{{"bob", 1}})) << "the list before the group message";
  alice->asyncLogoff(false);
  env.runUntilIdle();

  // The text breaks off in the middle of the array, as a write cut short would leave it. The
  // backup then supplies one message, the text from before the group message.
  std::ofstream(folder / "offline.json", std::ios::trunc) << "{\"users\": {\"bob\": [";
  launch();
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  EXPECT_EQ(bobEvents->count("offline messages 1"), 1) << "read from the backup";
  bob->asyncLogoff(false);
  env.runUntilIdle();
}

TEST_F(ChatKitTest, GroupMessagesNameTheGroupAndTheirWriter) {
  std::shared_ptr<RecordingChatDelegate> bobEvents, carolEvents;
  auto alice = makeClient();
  auto bob = makeClient(&bobEvents);
  auto carol = makeClient(&carolEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  ASSERT_FALSE(login(*carol, "carol", "pw-carol"));
  hub->putGroup(kits::ChatGroup{"g1", "三年级家长群", "alice", {"alice", "bob"}});
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("groups 1"), 1);
  ASSERT_TRUE(bob->groupWithId("g1"));
  EXPECT_EQ(bob->groupWithId("g1")->groupSubject, "三年级家长群");

  // Carol has an account and a session but is no member, and gets the same code as for a group
  // that does not exist.
  alice->asyncSendMessage(text("g1", "大家好", ChatType::GroupChat));
  std::optional<sys::Error> outsider;
  carol->asyncSendMessage(text("g1", "let me in", ChatType::GroupChat),
                          [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { outsider = e; });
  env.runUntilIdle();
  ASSERT_EQ(bobEvents->received.size(), 1u);
  const auto& got = *bobEvents->received[0];
  EXPECT_EQ(got.messageType, ChatType::GroupChat);
  // In a group message from holds the group's id, and the writer is in groupSenderName. Code that
  // wants to know who wrote it must read the latter.
  EXPECT_EQ(got.from, "g1");
  EXPECT_EQ(got.groupSenderName, "alice");
  EXPECT_EQ(got.conversationChatter, "g1");
  EXPECT_EQ(bob->conversations()[0]->conversationType(), ChatType::GroupChat);
  ASSERT_TRUE(outsider);
  EXPECT_EQ(outsider->code, chat_error::kGroupNotFound);

  // Push per group, kept with the user's store.
  EXPECT_FALSE(bob->ignoreGroupPushNotification("g1", true));
  // The setting shows in two places that must agree: the list of ignored ids and the group's own
  // flag.
  EXPECT_EQ(bob->ignoredGroupIds(), std::vector<std::string>{"g1"});
  EXPECT_FALSE(bob->groupWithId("g1")->isPushNotificationEnabled);

  hub->leaveGroup("g1", "bob", "removed by owner");
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("left g1 removed by owner"), 1);
  EXPECT_FALSE(bob->groupWithId("g1"));
}

// A change of a group's information reaches its members old and new; a failed one leaves the group.
TEST_F(ChatKitTest, AGroupsInformationChangeReachesItsMembers) {
  std::shared_ptr<RecordingChatDelegate> bobEvents, carolEvents;
  auto bob = makeClient(&bobEvents);
  auto carol = makeClient(&carolEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  ASSERT_FALSE(login(*carol, "carol", "pw-carol"));
  hub->putGroup(kits::ChatGroup{"g1", "三年级家长群", "alice", {"alice", "bob"}});
  env.runUntilIdle();

  const auto failure = kits::chatError(chat_error::kGroupNotFound, "你不是该群的成员");
  const auto carolHeardBefore = carolEvents->events.size();
  // With a failure given, the hub leaves its group as it is and tells the members of the attempt;
  // the event carries the unchanged subject and the code.
  hub->updateGroupInfo(kits::ChatGroup{"g1", "改名失败", "alice", {"alice", "bob"}}, failure);
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("group info g1 三年级家长群 error " + std::to_string(chat_error::kGroupNotFound)), 1)
      << "the kit's own copy, with the error";
  EXPECT_EQ(hub->group("g1")->groupSubject, "三年级家长群");
  EXPECT_EQ(carolEvents->events.size(), carolHeardBefore) << "someone outside the group hears nothing of a failed change";

  // The member list changes together with the subject: bob is replaced by carol. The event goes to
  // the old and the new members alike, and afterwards carol's kit knows the group while bob's no
  // longer does.
  hub->updateGroupInfo(kits::ChatGroup{"g1", "三年级二班家长群", "alice", {"alice", "carol"}});
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("group info g1 三年级二班家长群"), 1) << "a member taken out hears of it";
  EXPECT_EQ(carolEvents->count("group info g1 三年级二班家长群"), 1) << "a member put in hears of it";
  ASSERT_TRUE(carol->groupWithId("g1"));
  EXPECT_EQ(carol->groupWithId("g1")->groupSubject, "三年级二班家长群");
  EXPECT_FALSE(bob->groupWithId("g1"));
}

TEST_F(ChatKitTest, PictureThumbnailsReachBothSidesAndTheFullPictureIsFetchedOnRequest) {
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto alice = makeClient();
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  const fs::path picture = env.root() / "photo.png";
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));

  auto sent = std::make_shared<ChatMessage>("bob", ChatMessageBody::makeImage(picture.string(), 0.5));
  alice->asyncSendMessage(sent);
  // The sender has its own thumbnail at once, outside the hub's folder, and keeps it stored.
  const auto& own = sent->messageBodies[0];
  EXPECT_EQ(own.thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
  ASSERT_TRUE(fs::exists(own.thumbnailLocalPath));
  // Three folders up from the thumbnail is the kits' common folder, so the file belongs to a store
  // beneath it and not to the hub's cache.
  EXPECT_EQ(fs::path(own.thumbnailLocalPath).parent_path().parent_path().parent_path(), sys::Sandbox::library() / "IMKit");
  EXPECT_EQ(QImage(QString::fromStdString(own.thumbnailLocalPath)).pixelColor(100, 75), QColor(Qt::darkGreen));
  env.runUntilIdle();
  auto alicesCopy = alice->conversationForChatter("bob", ChatType::Chat)->latestMessage();
  EXPECT_EQ(alicesCopy->messageBodies[0].thumbnailLocalPath, own.thumbnailLocalPath);

  // The receiver's kit fetched the thumbnail as the message arrived; the full picture waits.
  ASSERT_EQ(bobEvents->received.size(), 1u);
  auto got = bobEvents->received[0];
  // A reference into the received message, so the states read after the fetch are those the kit
  // has written into the same object.
  const auto& body = got->messageBodies[0];
  EXPECT_EQ(body.type, BodyType::Image);
  EXPECT_TRUE(body.localPath.empty());
  EXPECT_FALSE(body.remotePath.empty());
  EXPECT_EQ(body.width, 640);
  EXPECT_EQ(body.attachmentDownloadStatus, kits::DownloadStatus::Pending);
  EXPECT_EQ(body.thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
  EXPECT_NE(body.thumbnailLocalPath, own.thumbnailLocalPath);
  EXPECT_EQ(QImage(QString::fromStdString(body.thumbnailLocalPath)).width(), 200);
  // One event for the thumbnail now; fetching the full picture makes it two.
  EXPECT_EQ(bobEvents->count("attachment"), 1);

  bool fetched = false;
  bob->asyncFetchMessage(got, [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { fetched = !e; });
  env.runUntilIdle();
  EXPECT_TRUE(fetched);
  EXPECT_EQ(body.attachmentDownloadStatus, kits::DownloadStatus::Succeeded);
  // The picture travels as JPEG at the quality the sender asked for.
  EXPECT_EQ(fs::path(body.localPath).extension(), ".jpg");
  // The length announced with the message is that of the JPEG that travelled, not of the PNG that
  // was chosen.
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(body.localPath)), body.fileLength);
  EXPECT_EQ(QImage(QString::fromStdString(body.localPath)).size(), QSize(640, 480));
  EXPECT_EQ(fs::path(body.localPath).parent_path().parent_path().parent_path(), sys::Sandbox::library() / "IMKit");
  EXPECT_EQ(bobEvents->count("attachment"), 2);
  // The download state is kept with the stored copy.
  auto stored = bob->conversationForChatter("alice", ChatType::Chat)->latestMessage();
  EXPECT_EQ(stored->messageBodies[0].localPath, body.localPath);
  EXPECT_EQ(stored->messageBodies[0].thumbnailLocalPath, body.thumbnailLocalPath);
}

// A film goes out with its first picture as its still, decoded from the film: too slow for the main
// loop. The still is made while the main loop stands, and the film waits for it, keeping its place
// before a text sent after it; a session that ends meanwhile fails both.
TEST_F(ChatKitTest, AFilmsStillIsMadeOffTheMainLoopAndTheFilmKeepsItsPlace) {
  const fs::path film = env.root() / "export.mov";
  test::writeFilm(film, {"mov", "libx264", "", 160, 120, 10, 1.0});
  ASSERT_TRUE(fs::exists(film));
  const auto stillsAtTheHub = [] {
    // The count stays 0 when the folder does not exist: with an error code the iterator is simply
    // at its end and does not throw.
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(sys::Sandbox::caches() / "IMHub", ignored))
      count += entry.path().extension() == ".png";
    return count;
  };
  struct Case {
    const char* name;
    bool signOffWhileWaiting;
  } const cases[] = {
      {"in session", false},
      {"signed out while the still is made", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<RecordingChatDelegate> aliceEvents, bobEvents;
    auto alice = makeClient(&aliceEvents);
    auto bob = makeClient(&bobEvents);
    ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
    ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
    const int stillsBefore = stillsAtTheHub();

    auto sent = std::make_shared<ChatMessage>("bob", ChatMessageBody::makeVideo(film.string(), 1), ChatType::Chat);
    auto after = text("bob", "看到了吗");
    std::vector<std::optional<sys::Error>> outcomes;
    const auto record = [&](const kits::ChatMessagePtr&, const std::optional<sys::Error>& e) { outcomes.push_back(e); };
    // Nothing runs the main loop between the two sends, so the text is waiting behind the film
    // when the still is finished. One callback records both outcomes, in the order they come.
    alice->asyncSendMessage(sent, record);
    alice->asyncSendMessage(after, record);
    // The send returned without the still, and nothing reached the receiver yet.
    EXPECT_EQ(sent->deliveryState, DeliveryState::Delivering);
    EXPECT_TRUE(sent->messageBodies[0].thumbnailLocalPath.empty());
    // Looks through the receiver's conversations, because bob's recorder would also be silent
    // while an event is just queued.
    const auto bobHolds = [&](const std::string& messageId) {
      for (const auto& conversation : bob->conversations())
        if (conversation->loadMessageWithId(messageId)) return true;
      return false;
    };
    EXPECT_FALSE(bobHolds(sent->messageId));
    if (c.signOffWhileWaiting) alice->asyncLogoff(false);

    // The main loop stands still meanwhile: the still is made elsewhere.
    test::waitFor([&] { return stillsAtTheHub() != stillsBefore; });
    // Exactly one more, for this film; the file appearing at all shows that the work needs no turn
    // of the main loop.
    ASSERT_EQ(stillsAtTheHub(), stillsBefore + 1) << "the still is not made while the main loop stands";
    env.runUntilIdle();

    ASSERT_EQ(outcomes.size(), 2u);
    // Both sends report to the delegate in the order they were written, failed ones included.
    ASSERT_EQ(aliceEvents->sent.size(), 2u);
    EXPECT_EQ(aliceEvents->sent[0], sent);
    EXPECT_EQ(aliceEvents->sent[1], after);
    if (c.signOffWhileWaiting) {
      for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->code, chat_error::kNotLoggedIn);
      }
      EXPECT_EQ(sent->deliveryState, DeliveryState::Failed);
      EXPECT_EQ(after->deliveryState, DeliveryState::Failed);
      EXPECT_TRUE(bobEvents->received.empty());
      EXPECT_FALSE(bobHolds(sent->messageId));
      // Alice has already signed off in this case, so bob's is the only session left to close.
      bob->asyncLogoff(false);
      env.runUntilIdle();
      continue;
    }
    EXPECT_FALSE(outcomes[0]);
    EXPECT_FALSE(outcomes[1]);
    EXPECT_EQ(sent->deliveryState, DeliveryState::Delivered);

    // The sender's bubble has its still, told to the screen, and kept with the stored message.
    const auto& own = sent->messageBodies[0];
    EXPECT_EQ(own.thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
    ASSERT_TRUE(fs::exists(own.thumbnailLocalPath));
    EXPECT_EQ(aliceEvents->count("attachment"), 1);
    auto stored = alice->conversationForChatter("bob", ChatType::Chat)->loadMessageWithId(sent->messageId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->messageBodies[0].thumbnailLocalPath, own.thumbnailLocalPath);

    // The receiver got the film once, before the text, and fetched its red still.
    ASSERT_EQ(bobEvents->received.size(), 2u);
    EXPECT_EQ(bobEvents->received[0]->messageId, sent->messageId);
    EXPECT_EQ(bobEvents->received[1]->messageId, after->messageId);
    const auto& got = bobEvents->received[0]->messageBodies[0];
    EXPECT_EQ(got.thumbnailDownloadStatus, kits::DownloadStatus::Succeeded);
    const QImage still(QString::fromStdString(got.thumbnailLocalPath));
    ASSERT_FALSE(still.isNull());
    // The middle pixel is tested against limits, since compression can shift a pure colour a
    // little.
    EXPECT_GT(still.pixelColor(still.width() / 2, still.height() / 2).red(), 200);
    EXPECT_LT(still.pixelColor(still.width() / 2, still.height() / 2).green(), 60);
    alice->asyncLogoff(false);
    bob->asyncLogoff(false);
    env.runUntilIdle();
  }
}

TEST_F(ChatKitTest, AVoiceIsFetchedAsItArrivesAndOneTheHubLostFails) {
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto alice = makeClient();
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  const fs::path voice = env.root() / "hello.amr";
  {
    // The inner block closes the stream, so the bytes are on disk before the send reads the file.
    std::ofstream out(voice, std::ios::binary);
    out << "#!AMR\n0123456789";
  }
  alice->asyncSendMessage(std::make_shared<ChatMessage>("bob", ChatMessageBody::makeVoice(voice.string(), 3)));
  env.runUntilIdle();
  ASSERT_EQ(bobEvents->received.size(), 1u);
  const auto& body = bobEvents->received[0]->messageBodies[0];
  EXPECT_EQ(body.attachmentDownloadStatus, kits::DownloadStatus::Succeeded);
  ASSERT_TRUE(fs::exists(body.localPath));
  EXPECT_NE(body.localPath, voice.string());
  EXPECT_EQ(fs::file_size(body.localPath), fs::file_size(voice));
  EXPECT_EQ(bobEvents->count("attachment"), 1);

  // A file the hub no longer has: the download fails and says so.
  hub->setSendPolicy(ChatHub::SendPolicy::Hold);
  // Hold leaves a gap between the upload and the delivery. In it the test deletes the hub's stored
  // file and then settles the send, so bob's automatic fetch finds nothing.
  auto second = std::make_shared<ChatMessage>("bob", ChatMessageBody::makeVoice(voice.string(), 3));
  alice->asyncSendMessage(second);
  env.runUntilIdle();
  ASSERT_TRUE(hub->fileForRemotePath(second->messageBodies[0].remotePath));
  fs::remove(*hub->fileForRemotePath(second->messageBodies[0].remotePath));
  ASSERT_TRUE(hub->settleSend(second->messageId));
  env.runUntilIdle();
  // The message arrives all the same; the failure concerns just the download and leaves localPath
  // empty.
  ASSERT_EQ(bobEvents->received.size(), 2u);
  EXPECT_EQ(bobEvents->received[1]->messageBodies[0].attachmentDownloadStatus, kits::DownloadStatus::Failed);
  EXPECT_TRUE(bobEvents->received[1]->messageBodies[0].localPath.empty());
  EXPECT_EQ(bobEvents->count("attachment error " + std::to_string(chat_error::kFileNotFound)), 1);
}

TEST_F(ChatKitTest, ReadAcknowledgementReachesTheSender) {
  std::shared_ptr<RecordingChatDelegate> aliceEvents, bobEvents;
  auto alice = makeClient(&aliceEvents);
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  auto message = text("bob", "did you see this?");
  alice->asyncSendMessage(message);
  env.runUntilIdle();
  ASSERT_EQ(bobEvents->received.size(), 1u);

  bob->sendReadAckForMessage(bobEvents->received[0]);
  bob->sendReadAckForMessage(bobEvents->received[0]);  // once is enough
  env.runUntilIdle();
  EXPECT_TRUE(bobEvents->received[0]->isReadAcked);
  ASSERT_EQ(aliceEvents->receipts.size(), 1u);
  EXPECT_EQ(aliceEvents->receipts[0].messageId, message->messageId);
  EXPECT_EQ(aliceEvents->receipts[0].chatter, "bob");
  // The receipt also changes the message in alice's conversation, so a chat opened later shows it
  // as read.
  EXPECT_TRUE(alice->conversationForChatter("bob", ChatType::Chat)->latestMessage()->isReadAcked);
}

TEST_F(ChatKitTest, FriendRequestsTravelBetweenKits) {
  std::shared_ptr<RecordingChatDelegate> aliceEvents, bobEvents;
  auto alice = makeClient(&aliceEvents);
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));

  // An empty result means that the request was taken; it says nothing of bob's answer, which comes
  // as an event.
  EXPECT_FALSE(alice->addBuddy("bob", "我是小明妈妈"));
  EXPECT_EQ(alice->addBuddy("nobody", "hi")->code, chat_error::kUserNotFound);
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("buddy request alice 我是小明妈妈"), 1);
  EXPECT_EQ(bob->acceptBuddyRequest("carol")->code, chat_error::kBuddyRequestNotFound);
  EXPECT_FALSE(bob->acceptBuddyRequest("alice"));
  env.runUntilIdle();
  EXPECT_EQ(aliceEvents->count("accepted by bob"), 1);
  EXPECT_EQ(bobEvents->count("accepted alice"), 1);
  EXPECT_EQ(alice->buddyList(), std::vector<std::string>{"bob"});

  // Removing works on both lists: bob did nothing, yet his list is empty too.
  EXPECT_FALSE(alice->removeBuddy("bob", true));
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("removed by alice"), 1);
  EXPECT_TRUE(bob->buddyList().empty());

  // After the removal a new request is possible, this time from the other side. It can be refused
  // straight away, because the hub has it before the loop runs.
  EXPECT_FALSE(bob->addBuddy("alice", ""));
  EXPECT_FALSE(alice->rejectBuddyRequest("bob", "不认识"));
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("rejected by alice"), 1);
}

// A friend request not answered yet waits on the service across a relaunch on the same folder;
// an answered one is gone from it.
TEST_F(ChatKitTest, AWaitingFriendRequestOutlivesARelaunchUntilItIsAnswered) {
  const fs::path folder = env.root() / "kept-hub";
  launchHub(folder, {"alice", "bob", "carol"});
  // The requests are put to the hub directly, so no kit of the askers has to be signed in.
  EXPECT_FALSE(hub->requestBuddy("alice", "bob", "我是小明妈妈"));
  EXPECT_FALSE(hub->requestBuddy("carol", "bob", ""));

  launchHub(folder, {"alice", "bob", "carol"});
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  EXPECT_EQ(bobEvents->count("buddy request alice 我是小明妈妈"), 1) << "told again at the login";
  EXPECT_FALSE(bob->acceptBuddyRequest("alice")) << "still there to answer";
  // Accepting and rejecting both count as an answer; the last launch checks one of each.
  EXPECT_FALSE(bob->rejectBuddyRequest("carol", ""));
  env.runUntilIdle();
  bob->asyncLogoff(false);
  env.runUntilIdle();

  launchHub(folder, {"alice", "bob", "carol"});
  // bobEvents now points to a new recorder, so events from the earlier login cannot be counted.
  bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  EXPECT_EQ(bobEvents->count("buddy request alice 我是小明妈妈"), 0) << "answered: not asked again";
  EXPECT_EQ(bob->acceptBuddyRequest("carol")->code, chat_error::kBuddyRequestNotFound);
}

// A request keeps its id at every hand-over (live, at each later login while it waits, after a
// relaunch on the same folder, also from a list kept before requests had ids); a new request from
// the same person, over a waiting one or after an answer, has an id of its own.
TEST_F(ChatKitTest, AFriendRequestKeepsItsIdAtEveryHandOver) {
  const fs::path folder = env.root() / "kept-hub";
  std::shared_ptr<RecordingChatDelegate> bobEvents;
  std::shared_ptr<LocalChatClient> bob;
  // Bob's kit signs in (after a relaunch of the service, on a new kit): the ids he is handed.
  const auto signIn = [&](bool relaunch) {
    // There are three ways in: the first call makes a kit, a plain later call signs the same kit
    // out and in, and a relaunch replaces both hub and kit. The ids are cleared after makeClient,
    // which may have exchanged the recorder, so the result holds only what this login handed over.
    if (bob) bob->asyncLogoff(false);
    env.runUntilIdle();
    if (relaunch) launchHub(folder, {"alice", "bob"});
    if (relaunch || !bob) bob = makeClient(&bobEvents);
    bobEvents->buddyRequestIds.clear();
    EXPECT_FALSE(login(*bob, "bob", "pw-bob"));
    env.runUntilIdle();
    return bobEvents->buddyRequestIds;
  };
  const auto ask = [&](const std::string& words) {
    // Bob is signed in, so the request reaches him live; clearing first leaves just its id in the
    // result.
    bobEvents->buddyRequestIds.clear();
    EXPECT_FALSE(hub->requestBuddy("alice", "bob", words));
    env.runUntilIdle();
    return bobEvents->buddyRequestIds;
  };
  using Ids = std::vector<std::string>;

  launchHub(folder, {"alice", "bob"});
  signIn(false);
  const Ids first = ask("我是小明妈妈");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].size(), 32u);
  EXPECT_EQ(signIn(false), first) << "the next login";
  EXPECT_EQ(signIn(true), first) << "a relaunch";
  const Ids again = ask("我是小明妈妈");
  ASSERT_EQ(again.size(), 1u);
  // Asker and words are the same both times, so the id cannot be derived from these alone.
  EXPECT_NE(again, first) << "asked again while waiting";
  // One id comes back, so the newer request has taken the place of the waiting one and is not
  // queued behind it.
  EXPECT_EQ(signIn(true), again) << "the newer request waits";
  EXPECT_FALSE(bob->rejectBuddyRequest("alice", ""));
  env.runUntilIdle();
  const Ids afterAnswer = ask("我是小明妈妈");
  ASSERT_EQ(afterAnswer.size(), 1u);
  EXPECT_NE(afterAnswer, first);
  EXPECT_NE(afterAnswer, again);

  // A list kept before requests had ids: the same id at every relaunch.
  bob->asyncLogoff(false);
  env.runUntilIdle();
  bob.reset();
  const fs::path older = env.root() / "older-hub";
  fs::create_directories(older);
  // In this form a waiting request is plain text under the asker's name, with no id stored.
  std::ofstream(older / "offline.json") << R"({"users":{},"requests":{"bob":{"alice":"老的申请"}}})";
  launchHub(older, {"alice", "bob"});
  bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  env.runUntilIdle();
  EXPECT_EQ(bobEvents->count("buddy request alice 老的申请"), 1);
  const Ids kept = bobEvents->buddyRequestIds;
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_FALSE(kept[0].empty());
  bob->asyncLogoff(false);
  env.runUntilIdle();
  launchHub(older, {"alice", "bob"});
  bob = makeClient(&bobEvents);
  bobEvents->buddyRequestIds.clear();
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  env.runUntilIdle();
  // Compared with the id from the first launch on the old list: it must not be made up anew each
  // time, or the same request would look like a new one after each restart.
  EXPECT_EQ(bobEvents->buddyRequestIds, kept);
}

// A message handed in with its sender's copy (one written on another device) is in the sender's
// own history as sent: in the conversation with the receiver, or the group's, read and not
// announced as received; the receivers get it as any other.
TEST_F(ChatKitTest, ASendersCopyIsKeptAsSent) {
  kits::ChatGroup group;
  group.groupId = "g1";
  group.owner = "alice";
  group.members = {"alice", "bob", "carol"};
  hub->putGroup(group);
  ChatMessage toBob("bob", ChatMessageBody::makeText("明天见"), ChatType::Chat);
  toBob.from = "alice";
  toBob.messageId = "to-bob";
  hub->injectSentMessage(toBob);
  ChatMessage toGroup("g1", ChatMessageBody::makeText("各位好"), ChatType::GroupChat);
  toGroup.from = "alice";
  toGroup.groupSenderName = "alice";
  toGroup.messageId = "to-group";
  hub->injectSentMessage(toGroup);
  // A command is handed in the same way but has no history to enter, so alice must find no trace
  // of it.
  ChatMessage command("bob", ChatMessageBody::makeCommand("group_msg"), ChatType::Chat);
  command.from = "alice";
  hub->injectSentMessage(command);

  std::shared_ptr<RecordingChatDelegate> aliceEvents;
  // Alice signs in for the first time here, so both messages come from what the hub kept for her.
  auto alice = makeClient(&aliceEvents);
  ASSERT_FALSE(login(*alice, "alice", "pw-alice"));
  EXPECT_TRUE(aliceEvents->received.empty());
  EXPECT_TRUE(aliceEvents->commands.empty()) << "a command has no sender's copy";
  const struct {
    const char* chatter;
    ChatType type;
    const char* id;
  } own[] = {{"bob", ChatType::Chat, "to-bob"}, {"g1", ChatType::GroupChat, "to-group"}};
  for (const auto& o : own) {
    SCOPED_TRACE(o.chatter);
    auto conversation = alice->conversationForChatter(o.chatter, o.type);
    ASSERT_TRUE(conversation);
    const auto kept = conversation->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->messageId, o.id);
    EXPECT_TRUE(kept[0]->isOutgoing);
    EXPECT_EQ(kept[0]->from, "alice");
    EXPECT_EQ(conversation->unreadMessagesCount(), 0);
  }

  std::shared_ptr<RecordingChatDelegate> bobEvents;
  auto bob = makeClient(&bobEvents);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  // Each conversation is named from bob's side: the direct one after alice, the group's after the
  // group. For him both messages are incoming and unread.
  for (const auto& [chatter, type] : {std::pair{"alice", ChatType::Chat}, std::pair{"g1", ChatType::GroupChat}}) {
    auto conversation = bob->conversationForChatter(chatter, type);
    ASSERT_TRUE(conversation);
    const auto kept = conversation->loadNumbersOfMessages(10, std::numeric_limits<std::int64_t>::max());
    ASSERT_EQ(kept.size(), 1u) << chatter;
    EXPECT_FALSE(kept[0]->isOutgoing) << chatter;
    EXPECT_EQ(conversation->unreadMessagesCount(), 1) << chatter;
  }
}

TEST_F(ChatKitTest, PushOptionsAndConnectionEvents) {
  std::shared_ptr<RecordingChatDelegate> events;
  auto bob = makeClient(&events);
  ASSERT_FALSE(login(*bob, "bob", "pw-bob"));
  // The range runs from 22 over midnight to 7, so an end below the start is valid. Hour 24 is
  // refused, and being refused it must not replace the stored options.
  kits::PushOptions options;
  options.noDisturbStatus = kits::NoDisturbStatus::Custom;
  options.noDisturbingStartH = 22;
  options.noDisturbingEndH = 7;
  options.displayStyle = 1;
  EXPECT_FALSE(bob->updatePushOptions(options));
  options.noDisturbingEndH = 24;
  EXPECT_EQ(bob->updatePushOptions(options)->code, chat_error::kInvalidArgument);

  hub->setConnectionState("bob", kits::ConnectionState::Disconnected);
  env.runUntilIdle();
  EXPECT_FALSE(bob->isConnected());
  hub->setConnectionState("bob", kits::ConnectionState::Connected);
  env.runUntilIdle();
  EXPECT_EQ(events->count("disconnected"), 1);
  EXPECT_EQ(events->count("connected"), 1);

  // The token reaches the hub while bob is signed in and is cleared by a log-off with true;
  // lifecycle calls are recorded by name, in order.
  bob->didRegisterForRemoteNotificationsWithDeviceToken("token-1");
  bob->applicationDidEnterBackground();
  EXPECT_EQ(hub->deviceTokenOf("bob"), "token-1");
  bob->asyncLogoff(true);
  env.runUntilIdle();
  EXPECT_EQ(hub->deviceTokenOf("bob"), "");
  EXPECT_EQ(bob->lifeCycleCalls(),
            (std::vector<std::string>{"didRegisterForRemoteNotificationsWithDeviceToken", "applicationDidEnterBackground"}));

  auto again = makeClient();
  ASSERT_FALSE(login(*again, "bob", "pw-bob"));
  // The local copy still holds the refused 24, so it is set back to the accepted 7 before the
  // comparison with what a new kit reads.
  options.noDisturbingEndH = 7;
  EXPECT_EQ(again->pushNotificationOptions(), options);
}

}  // namespace
