/*
 * Runs real chat kits against the test program's messaging server and checks what their delegates,
 * stores and state show. A test makes fresh accounts, signs kits in, acts through one kit or the
 * back end's service, and then turns the main loop with runUntil until the other side's recorder
 * shows the effect. An action must be confirmed on the server before a kit signs out, or a later
 * login has nothing certain to find. The tests share one server process, which one of them stops
 * and restarts, so they stay apart by using account and room names of their own.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <fstream>

#include "ServerTestSupport.h"
#include "kits/ChatConversation.h"
#include "kits/ChatStore.h"
#include "kits/ChatWire.h"
#include "kits/KitIds.h"
#include "support/core/Environment.h"
#include "support/media/FilmFiles.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"

namespace {

using kits::BodyType;
using kits::ChatMessage;
using kits::ChatMessageBody;
using kits::ChatMessagePtr;
using kits::ChatType;
using kits::DeliveryState;
using sys::Json;
using test::Kit;
using test::runUntil;
namespace fs = std::filesystem;
namespace chat_error = kits::chat_error;

// The fixture is built anew for each test, and a test's kits are locals of its body, so they are
// gone before the fixture's environment is taken down.
class XmppChatClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Messages travel through a real server: the loop runs on the real clock.
    sys::MainLoop::shared().useRealClock();
    // The returned reference is dropped because the call matters for its effect: the server is up
    // before a test makes its first kit. Later calls get the same running server.
    test::messagingServer();
  }

  // Builds a message without sending it. The caller keeps the shared pointer because the kit
  // updates that same object: after a send, its deliveryState can be read from it directly. For a
  // group chat, the first argument is the group id instead of a user.
  ChatMessagePtr text(const std::string& to, const std::string& words, ChatType type = ChatType::Chat) {
    return std::make_shared<ChatMessage>(to, ChatMessageBody::makeText(words), type);
  }

  // Sends and waits until the server has it.
  void sendAndWait(Kit& kit, const ChatMessagePtr& message) {
    bool done = false;
    std::optional<sys::Error> failure;
    kit.client->asyncSendMessage(message, [&](const ChatMessagePtr&, const std::optional<sys::Error>& error) {
      done = true;
      failure = error;
    });
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next line.
    // The wait must come before the two checks below, since failure and deliveryState mean nothing
    // until the callback has run.
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_FALSE(failure) << failure->localizedDescription();
    EXPECT_EQ(DeliveryState::Delivered, message->deliveryState);
  }

  // The secret follows from the user name, so a test needs to keep only the name: user "x1" signs
  // in with "pw-x1". Accounts from freshUser are expected to accept exactly this form.
  static std::string pw(const std::string& user) { return "pw-" + user; }

  // Holds the scratch folder in which tests write the files they attach. As a fixture member it
  // outlives the kits of the test body.
  test::Environment env;
};

TEST_F(XmppChatClientTest, LoginFailuresCarryTheKitsCodes) {
  const std::string alice = test::freshUser("alice");
  // One row per way a login can fail. Port 0 keeps the client that Kit::make built; the row with
  // another port has it swapped for one that dials port 1. The account in the last row is valid,
  // so only the unreachable server can explain its error.
  struct Case {
    std::string user, secret;
    int port;
    long code;
  } cases[] = {
      {alice, "wrong", 0, chat_error::kAuthenticationFailed},
      {"nobody" + alice, "x", 0, chat_error::kAuthenticationFailed},
      {"bad/name", "x", 0, chat_error::kInvalidArgument},
      {alice, pw(alice), 1, chat_error::kServerNotReachable},  // a port nobody listens on
  };
  for (const auto& c : cases) {
    auto& server = test::messagingServer();
    Kit kit = Kit::make();
    if (c.port) {
      // The new client starts without app key or delegate, so both are set again. The recorder is
      // the one Kit::make created; without adding it here, the wait for the "login error" event
      // below would time out.
      kit.client = kits::XmppChatClient::create({server.host(), 1, server.domain(), {}});
      kit.client->registerSDKWithAppKey("vavo#parents", "", Json::object());
      kit.client->addDelegate(kit.events);
    }
    auto error = kit.login(c.user, c.secret);
    ASSERT_TRUE(error) << c.user;
    EXPECT_EQ(c.code, error->code) << c.user << " " << error->localizedDescription();
    EXPECT_FALSE(kit.client->isLoggedIn());
    // A failure is reported twice, as login's return value and as a delegate event. The event may
    // come after login has returned, hence the wait; a count of exactly 1 also catches a doubled
    // report.
    EXPECT_TRUE(runUntil([&] { return kit.events->count("login error " + std::to_string(c.code)) == 1; }));
  }
  // The right secret still works afterwards.
  Kit kit = Kit::make();
  // login returns the error, if any, so false means success. The second login with the same good
  // secret fails only because the session is already open.
  EXPECT_FALSE(kit.login(alice, pw(alice)));
  EXPECT_TRUE(kit.client->isLoggedIn());
  auto again = kit.login(alice, pw(alice));
  ASSERT_TRUE(again);
  EXPECT_EQ(chat_error::kAlreadyLoggedIn, again->code);
}

TEST_F(XmppChatClientTest, EveryKindOfMessageArrivesWholeAndIsSentOnceTheServerHasIt) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob");
  Kit a = Kit::make(), b = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  b.loginAndCatchUp(bob, pw(bob));

  const fs::path folder = env.root() / "outbox";
  fs::create_directories(folder);
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 30));
  const fs::path picturePath = folder / "photo.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(picturePath.string())));
  const fs::path voicePath = folder / "voice.amr";
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // message body is made from it. Its size is 6 header bytes plus 800, or 806, and the size is
  // what the received voice file is compared by later.
  std::ofstream(voicePath, std::ios::binary) << std::string("#!AMR\n") + std::string(800, '\x3c');
  const fs::path filePath = folder / "notes.pdf";
  std::ofstream(filePath, std::ios::binary) << std::string(5000, 'p');
  const fs::path filmPath = folder / "film.mp4";
  test::FilmSpec film;
  film.container = "mp4";
  test::writeFilm(filmPath, film);

  // The order matters, as later checks pick messages by index: 2 is the picture, 3 the voice and 5
  // the film. The command stands last because the receiver's recorder keeps commands in a list of
  // their own; that way the first six line up with the received messages one to one. The text
  // holds markup characters and an entity to show that escaping gives back exactly what was
  // written.
  std::vector<ChatMessagePtr> sent = {
      text(bob, "你好 <b>&amp;</b>"),
      std::make_shared<ChatMessage>(bob, ChatMessageBody::makeLocation(31.2, 121.5, "上海")),
      std::make_shared<ChatMessage>(bob, ChatMessageBody::makeImage(picturePath.string(), 0.5)),
      std::make_shared<ChatMessage>(bob, ChatMessageBody::makeVoice(voicePath.string(), 3)),
      std::make_shared<ChatMessage>(bob, ChatMessageBody::makeFile(filePath.string())),
      std::make_shared<ChatMessage>(bob, ChatMessageBody::makeVideo(filmPath.string(), 2)),
      std::make_shared<ChatMessage>(bob, ChatMessageBody::makeCommand("refresh_homework")),
  };
  // Each message carries its own index, so two exts swapped on the way would be noticed: the voice
  // message must arrive with n equal to 3. The nested object shows that deeper JSON survives as
  // well.
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i]->setExt(Json{{"n", i}, {"nested", {{"k", "v"}}}});
  for (const auto& message : sent) sendAndWait(a, message);
  EXPECT_TRUE(runUntil([&] { return a.events->count("sent") == static_cast<int>(sent.size()); }));

  // Seven were sent, six of which count as messages and one as a command. The sizes are asserted
  // before the loop below indexes into the lists.
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 6 && b.events->commands.size() == 1; }));
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& got = b.events->received[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i]->messageId, got->messageId);
    EXPECT_EQ(sent[i]->timestamp, got->timestamp);
    EXPECT_EQ(sent[i]->ext(), got->ext());
    EXPECT_EQ(alice, got->from);
    // On the receiving side the conversation is named after the other party. The message was
    // addressed to bob, yet his copy belongs to the conversation with alice.
    EXPECT_EQ(alice, got->conversationChatter);
    EXPECT_FALSE(got->isOutgoing);
    EXPECT_EQ(sent[i]->messageBodies[0].type, got->messageBodies[0].type);
  }
  EXPECT_EQ("你好 <b>&amp;</b>", b.events->received[0]->messageBodies[0].text);
  EXPECT_EQ("上海", b.events->received[1]->messageBodies[0].address);
  EXPECT_EQ("refresh_homework", b.events->commands[0]->messageBodies[0].action);
  // Commands are handed over, never kept.
  auto bobStore = b.client->conversationForChatter(alice, ChatType::Chat);
  // The limit of 50 is well above six, so a command that had been stored would show up as a
  // seventh message.
  EXPECT_EQ(6u, bobStore->loadNumbersOfMessages(50, std::numeric_limits<std::int64_t>::max()).size());

  // The picture went as JPEG at its quality with a thumbnail; the film with its still.
  const auto& image = b.events->received[2]->messageBodies[0];
  EXPECT_EQ(640, image.width);
  EXPECT_NE(std::string::npos, image.remotePath.find(".jpg"));
  // These downloads finish after the message itself has been announced, so their states are
  // polled. The voice is waited for as a whole attachment, while picture and film are waited for
  // only by their thumbnails.
  ASSERT_TRUE(runUntil([&] {
    return b.events->received[2]->messageBodies[0].thumbnailDownloadStatus == kits::DownloadStatus::Succeeded &&
           b.events->received[5]->messageBodies[0].thumbnailDownloadStatus == kits::DownloadStatus::Succeeded &&
           b.events->received[3]->messageBodies[0].attachmentDownloadStatus == kits::DownloadStatus::Succeeded;
  }));
  QImage thumbnail(QString::fromStdString(b.events->received[2]->messageBodies[0].thumbnailLocalPath));
  // The picture is 640 wide and its thumbnail 200, which tells the small copy apart from the full
  // one fetched below.
  EXPECT_EQ(200, thumbnail.width());
  QImage still(QString::fromStdString(b.events->received[5]->messageBodies[0].thumbnailLocalPath));
  EXPECT_FALSE(still.isNull());
  EXPECT_EQ(fs::file_size(voicePath), fs::file_size(b.events->received[3]->messageBodies[0].localPath));
  // The full picture waits for a tap, then comes as the JPEG that was sent.
  bool fetched = false;
  // Nothing before this call asks for the full picture. localPath is read only after the callback,
  // when the download is over.
  b.client->asyncFetchMessage(b.events->received[2], [&](const ChatMessagePtr&, const std::optional<sys::Error>& error) {
    EXPECT_FALSE(error);
    fetched = true;
  });
  ASSERT_TRUE(runUntil([&] { return fetched; }));
  QImage full(QString::fromStdString(b.events->received[2]->messageBodies[0].localPath));
  EXPECT_EQ(640, full.width());
  std::ifstream jpeg(b.events->received[2]->messageBodies[0].localPath, std::ios::binary);
  char magic[2] = {};
  jpeg.read(magic, 2);
  // A JPEG file starts with the bytes FF D8. The source was saved as PNG, so these two bytes prove
  // that the picture was converted and not just renamed. Both sides are plain char, so the
  // comparison holds whether char is signed or not.
  EXPECT_EQ('\xff', magic[0]);
  EXPECT_EQ('\xd8', magic[1]);

  // Read receipts: bob has read the text.
  b.client->sendReadAckForMessage(b.events->received[0]);
  ASSERT_TRUE(runUntil([&] { return a.events->has("read by " + bob); }));
  ASSERT_EQ(1u, a.events->receipts.size());
  EXPECT_EQ(sent[0]->messageId, a.events->receipts[0].messageId);
  // The receipt event alone would not show that the store was updated, so alice's copy is loaded
  // by its id. Being read is a flag of its own: the delivery state stays Delivered.
  auto aliceCopy = a.client->conversationForChatter(bob, ChatType::Chat)->loadMessageWithId(sent[0]->messageId);
  ASSERT_TRUE(aliceCopy);
  EXPECT_TRUE(aliceCopy->isReadAcked);
  EXPECT_EQ(DeliveryState::Delivered, aliceCopy->deliveryState);
}

// The store writes a message a moment after the kit sends or announces it: the conversation
// reads it at once all the same, and signing out writes what is still queued.
TEST_F(XmppChatClientTest, MessagesAreReadAtOnceAndKeptWhenSigningOutRightAway) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob");
  Kit a = Kit::make(), b = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  b.loginAndCatchUp(bob, pw(bob));
  // The delivery state of a message in a user's file, read past the kit; -1 when it is not there.
  const auto inFile = [](const std::string& user, const std::string& id) {
    // Each account has its own folder, named by the hash of its user id, so the two kits in this
    // process use separate files. The file is opened read-only and is not created by the check: a
    // missing database throws, while a missing row gives -1.
    SQLite::Database db((sys::Sandbox::library() / "IMKit" / kits::sha256Hex(user) / "chat.db").string(),
                        SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT delivery FROM messages WHERE msg_id = ?");
    q.bind(1, id);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
  };

  const auto message = text(bob, "kept");
  sendAndWait(a, message);
  // Signing out comes directly after the send, with no turn of the loop between, so the row may
  // still be queued. Looking into the file before logoff would depend on timing.
  a.logoff();
  EXPECT_EQ(inFile(alice, message->messageId), static_cast<int>(DeliveryState::Delivered));

  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 1; }));
  // Bob's copy is asked for as soon as it was announced and while he is signed in, when it may not
  // be in the file yet. The file itself is checked only after his logoff.
  const auto got = b.client->conversationForChatter(alice, ChatType::Chat)->loadMessageWithId(message->messageId);
  ASSERT_TRUE(got);
  EXPECT_EQ("kept", got->messageBodies[0].text);
  b.logoff();
  EXPECT_EQ(inFile(bob, message->messageId), static_cast<int>(DeliveryState::Delivered));
}

TEST_F(XmppChatClientTest, WhatCameWhileAwayArrivesAtTheNextLoginInOrderOnce) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob");
  Kit a = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  {
    Kit b = Kit::make();
    b.loginAndCatchUp(bob, pw(bob));
    sendAndWait(a, text(bob, "while you were here"));
    ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 1; }));
    // Bob must be signed out before the next sends; otherwise they would reach him live and not as
    // messages that waited.
    b.logoff();
  }
  std::vector<std::string> ids;
  for (int i = 0; i < 5; ++i) {
    auto message = text(bob, "away " + std::to_string(i));
    // Each send is confirmed before the next starts, which fixes the order on the server. The ids
    // collected here are the order the next login has to reproduce.
    sendAndWait(a, message);
    ids.push_back(message->messageId);
  }
  auto command = std::make_shared<ChatMessage>(bob, ChatMessageBody::makeCommand("apply"));
  sendAndWait(a, command);

  // The app restarts: a new kit on the same store.
  Kit b = Kit::make();
  b.loginAndCatchUp(bob, pw(bob));
  ASSERT_EQ(5u, b.events->received.size());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ids[i], b.events->received[i]->messageId);
  ASSERT_EQ(1u, b.events->commands.size());
  EXPECT_EQ(command->messageId, b.events->commands[0]->messageId);
  // Keeps only the events that begin with "offline" or "login", since rfind with position 0
  // matches just the start of the text. Other events may fall in between without breaking the
  // comparison, but the order of the four kept ones is strict.
  std::vector<std::string> order;
  for (const auto& e : b.events->events)
    if (e.rfind("offline", 0) == 0 || e.rfind("login", 0) == 0) order.push_back(e);
  EXPECT_EQ((std::vector<std::string>{"login " + bob, "offline messages 5", "offline commands 1", "offline finished"}), order);
  auto history = b.client->conversationForChatter(alice, ChatType::Chat)->loadNumbersOfMessages(50, INT64_MAX);
  // The one message received before the break plus the five that waited make six. The command was
  // handed over but is not part of the history.
  EXPECT_EQ(6u, history.size());
  b.logoff();

  // Each once: the next login has nothing new.
  Kit again = Kit::make();
  again.loginAndCatchUp(bob, pw(bob));
  EXPECT_TRUE(again.events->received.empty());
  EXPECT_TRUE(again.events->commands.empty());
  // The end of the catch-up is announced even when nothing waited, so code that waits for it does
  // not hang on an empty login.
  EXPECT_TRUE(again.events->has("offline finished"));
}

TEST_F(XmppChatClientTest, AFriendRequestWaitsAcrossClosedAppsForItsAnswer) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob");
  std::string requestId;
  {
    Kit a = Kit::make();
    a.loginAndCatchUp(alice, pw(alice));
    // The result is only an immediate error, not a sign that the server has the request. The chat
    // message after it acts as a marker: one connection's stanzas are handled in order, so once
    // the message is confirmed, the request has been handled too.
    EXPECT_FALSE(a.client->addBuddy(bob, "我是小明的妈妈"));
    // The request reaches the server before alice closes the app.
    sendAndWait(a, text(bob, "hello"));
    a.logoff();
  }
  // In round 0 bob sees the request and signs out without answering. In round 1 a new kit must be
  // given it again under the id kept from round 0, and only then does he accept.
  for (int round = 0; round < 2; ++round) {
    Kit b = Kit::make();
    b.loginAndCatchUp(bob, pw(bob));
    ASSERT_TRUE(runUntil([&] { return b.events->has("buddy request " + alice + " 我是小明的妈妈"); }));
    ASSERT_EQ(1u, b.events->buddyRequestIds.size());
    if (round == 0) requestId = b.events->buddyRequestIds[0];
    EXPECT_EQ(requestId, b.events->buddyRequestIds[0]) << "handed in again with the same id";
    EXPECT_FALSE(requestId.empty());
    if (round == 1) {
      EXPECT_FALSE(b.client->acceptBuddyRequest(alice));
      ASSERT_TRUE(runUntil([&] { return b.events->has("accepted " + alice); }));
      // The roster says so once alice's side agrees; she is away, so bob sees "to be confirmed".
    }
    b.logoff();
  }
  // Alice comes back: the answer waits for her.
  Kit a = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  ASSERT_TRUE(runUntil([&] { return a.events->has("accepted by " + bob); }));
  // The "accepted by" event and the friend list are waited for separately, as one does not show
  // that the other has changed. Bob signs in only after this, so his list is expected to be
  // complete at login.
  ASSERT_TRUE(runUntil([&] {
    auto list = a.client->buddyList();
    return std::find(list.begin(), list.end(), bob) != list.end();
  }));
  Kit b = Kit::make();
  b.loginAndCatchUp(bob, pw(bob));
  EXPECT_EQ(std::vector<std::string>{alice}, b.client->buddyList());
  ASSERT_FALSE(b.events->buddyLists.empty());
  // The first list the delegate was given must already hold alice; a first empty list followed by
  // a full one would fail here.
  EXPECT_EQ(std::vector<std::string>{alice}, b.events->buddyLists.front()) << "the buddy list at login";
  EXPECT_FALSE(b.events->has("buddy request " + alice + " 我是小明的妈妈")) << "an answered request is not handed in again";

  // Removing: both sides lose the friend.
  EXPECT_FALSE(a.client->removeBuddy(bob, true));
  // Both lists are tested in one condition, so it does not matter which side hears of the removal
  // first.
  ASSERT_TRUE(runUntil([&] { return b.client->buddyList().empty() && a.client->buddyList().empty(); }));
  EXPECT_TRUE(runUntil([&] { return b.events->has("removed by " + alice); }));
}

TEST_F(XmppChatClientTest, ARejectedRequestIsToldToTheRequester) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob");
  Kit a = Kit::make(), b = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  b.loginAndCatchUp(bob, pw(bob));
  EXPECT_FALSE(a.client->addBuddy(bob, "hi"));
  ASSERT_TRUE(runUntil([&] { return b.events->has("buddy request " + alice + " hi"); }));
  EXPECT_FALSE(b.client->rejectBuddyRequest(alice, "no"));
  ASSERT_TRUE(runUntil([&] { return a.events->has("rejected by " + bob); }));
  // A refusal must leave no half-made friendship, neither on the side that asked nor on the side
  // that refused.
  EXPECT_TRUE(a.client->buddyList().empty());
  EXPECT_TRUE(b.client->buddyList().empty());
}

TEST_F(XmppChatClientTest, ARequestRejectedWhileTheRequesterIsAwayIsToldAtHerNextLoginOnce) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob");
  {
    Kit a = Kit::make();
    a.loginAndCatchUp(alice, pw(alice));
    EXPECT_FALSE(a.client->addBuddy(bob, "hi"));
    sendAndWait(a, text(bob, "hello"));  // the request is on the server
    a.logoff();
  }
  {
    Kit b = Kit::make();
    b.loginAndCatchUp(bob, pw(bob));
    ASSERT_TRUE(runUntil([&] { return b.events->has("buddy request " + alice + " hi"); }));
    EXPECT_FALSE(b.client->rejectBuddyRequest(alice, "no"));
    sendAndWait(b, text(alice, "sorry"));  // the answer is on the server
    b.logoff();
  }
  {
    Kit a = Kit::make();
    a.loginAndCatchUp(alice, pw(alice));
    // The answer was given while alice had no kit running, so it can only come from what the
    // server kept. The count then checks that this login reports it once, and the last login below
    // that it does not come back.
    ASSERT_TRUE(runUntil([&] { return a.events->has("rejected by " + bob); }));
    EXPECT_EQ(1, a.events->count("rejected by " + bob));
    EXPECT_TRUE(a.client->buddyList().empty());
    a.logoff();
  }
  Kit a = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  EXPECT_FALSE(a.events->has("rejected by " + bob)) << "told once";
  EXPECT_FALSE(a.events->has("accepted by " + bob));
}

TEST_F(XmppChatClientTest, GroupsFollowTheBackEndsNewsAndCarryTheRealWriter) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob"), carol = test::freshUser("carol");
  const std::string group = "g" + test::freshUser("room");
  test::GroupService service;
  ASSERT_TRUE(service.createRoom(group, "三年二班", alice));
  Kit a = Kit::make(), b = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  b.loginAndCatchUp(bob, pw(bob));
  // Alice's affiliation was set with the room, but her kit learns of the group from the back end's
  // news, so she is added like the others. Without that news the wait below for both kits could
  // not end.
  ASSERT_TRUE(service.addMember(group, "三年二班", alice, alice));
  ASSERT_TRUE(service.addMember(group, "三年二班", alice, bob));
  ASSERT_TRUE(service.addMember(group, "三年二班", alice, carol));  // away
  ASSERT_TRUE(runUntil([&] { return a.client->groupWithId(group) && b.client->groupWithId(group); }));
  EXPECT_EQ("三年二班", b.client->groupWithId(group)->groupSubject);
  EXPECT_EQ(alice, b.client->groupWithId(group)->owner);
  EXPECT_TRUE(runUntil([&] { return b.events->has("groups 1"); }));

  // Alice writes at once: bob may not sit in the room yet, and still gets it (read from the room's
  // archive when he has joined).
  auto first = text(group, "明天春游", ChatType::GroupChat);
  first->setExt(Json{{"kind", "notice"}});
  sendAndWait(a, first);
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 1; }));
  const auto& got = b.events->received[0];
  EXPECT_EQ(first->messageId, got->messageId);
  EXPECT_EQ(ChatType::GroupChat, got->messageType);
  EXPECT_EQ(group, got->conversationChatter);
  // The conversation is the group, while the writer is a separate field. A reply or a name label
  // must use groupSenderName, not conversationChatter.
  EXPECT_EQ(alice, got->groupSenderName);
  EXPECT_EQ(first->ext(), got->ext());
  // A chat room sends each message back to its writer as well. The kit has to recognise that echo
  // and not announce it as received.
  EXPECT_TRUE(a.events->received.empty()) << "one's own message is not news";

  // Carol was away: the group and its message wait for her.
  Kit c = Kit::make();
  c.loginAndCatchUp(carol, pw(carol));
  ASSERT_TRUE(c.client->groupWithId(group));
  // No further wait is made: the group and the message written in her absence must both be there
  // when the catch-up ends.
  ASSERT_EQ(1u, c.events->received.size());
  EXPECT_EQ(first->messageId, c.events->received[0]->messageId);
  EXPECT_EQ(alice, c.events->received[0]->groupSenderName);

  // Renamed, then bob is removed.
  service.rename(group, "三年二班（春）", {alice, bob, carol});
  ASSERT_TRUE(runUntil([&] { return b.events->has("group info " + group + " 三年二班（春）"); }));
  ASSERT_TRUE(service.removeMember(group, bob, kits::wire::kLeftRemoved));
  ASSERT_TRUE(runUntil([&] { return b.events->has("left " + group + " removed"); }));
  EXPECT_FALSE(b.client->groupWithId(group));
  // Bob can no longer write there.
  auto late = text(group, "still here?", ChatType::GroupChat);
  bool answered = false;
  std::optional<sys::Error> failure;
  b.client->asyncSendMessage(late, [&](const ChatMessagePtr&, const std::optional<sys::Error>& error) {
    answered = true;
    failure = error;
  });
  ASSERT_TRUE(runUntil([&] { return answered; }));
  ASSERT_TRUE(failure);
  // Bob's kit has dropped the group by now, so the send is answered with this code rather than
  // left pending.
  EXPECT_EQ(chat_error::kGroupNotFound, failure->code);
}

// A group's members are the room's owners and members as the back end set them, by user id: at
// login, as members come and go, and wherever the kit hands the group out.
TEST_F(XmppChatClientTest, AGroupsMembersAreTheRoomsAsTheBackEndSetsThem) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob"), carol = test::freshUser("carol"),
                    dave = test::freshUser("dave");
  const std::string group = "g" + test::freshUser("room");
  // A group the kit does not know gives a text that matches no expected line, so a wait simply
  // goes on until the group appears.
  auto members = [&](Kit& kit) {
    auto known = kit.client->groupWithId(group);
    return known ? test::ServerRecorder::membersLine(*known) : std::string("(no group)");
  };
  // Takes the users by value and sorts them, so callers may list them in any order: carol, alice
  // gives the same line as alice, carol. membersLine does not sort, so the kit itself has to hand
  // the members out in sorted order.
  auto line = [&](std::vector<std::string> users) {
    std::sort(users.begin(), users.end());
    std::string text = group + ":";
    for (const auto& user : users) text += " " + user;
    return text;
  };
  // True once the kit's present view and the latest news to its delegate both show the expected
  // members. Checking only one would miss a change that was stored but not announced, or the
  // reverse. Looking at the last entry lets older states pass first, and the empty check must come
  // before back().
  auto told = [&](Kit& kit, const std::string& expected) {
    return runUntil([&] {
      return members(kit) == expected && !kit.events->memberNews.empty() && kit.events->memberNews.back() == expected;
    });
  };
  test::GroupService service;
  ASSERT_TRUE(service.createRoom(group, "三年二班", alice));
  Kit a = Kit::make(), b = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  b.loginAndCatchUp(bob, pw(bob));
  service.tellOwner(group, "三年二班", alice);
  EXPECT_TRUE(told(a, line({alice}))) << members(a);
  ASSERT_TRUE(service.addMember(group, "三年二班", alice, bob));
  // The new member's group list comes with the members; the owner, in the room, hears of him.
  EXPECT_TRUE(told(b, line({alice, bob}))) << members(b);
  EXPECT_TRUE(told(a, line({alice, bob}))) << members(a);

  // A member who was away finds the group with its members at login.
  ASSERT_TRUE(service.addMember(group, "三年二班", alice, carol));
  EXPECT_TRUE(told(a, line({alice, bob, carol}))) << members(a);
  EXPECT_TRUE(told(b, line({alice, bob, carol}))) << members(b);
  Kit c = Kit::make();
  c.loginAndCatchUp(carol, pw(carol));
  EXPECT_TRUE(told(c, line({alice, bob, carol}))) << members(c);

  // A removal reaches those in the room; the removed one leaves with the group as it was.
  ASSERT_TRUE(service.removeMember(group, bob, kits::wire::kLeftRemoved));
  EXPECT_TRUE(told(a, line({alice, carol}))) << members(a);
  EXPECT_TRUE(told(c, line({alice, carol}))) << members(c);
  ASSERT_TRUE(runUntil([&] { return b.events->has("left " + group + " removed"); }));

  // Changes while a member is signed out are read at the next login: the kept copy first, then the
  // room's.
  c.logoff();
  ASSERT_TRUE(service.addMember(group, "三年二班", alice, dave));
  EXPECT_TRUE(told(a, line({alice, carol, dave}))) << members(a);
  // The kept copy still says alice and carol, as dave joined after the sign-out. That line may
  // come as news first; told passes only when the last line includes dave.
  Kit c2 = Kit::make();
  c2.loginAndCatchUp(carol, pw(carol));
  EXPECT_TRUE(told(c2, line({alice, carol, dave}))) << members(c2);

  // Fetching the list reads the rooms again.
  std::vector<kits::ChatGroup> fetched;
  bool answered = false;
  c2.client->asyncFetchMyGroupsList([&](const std::vector<kits::ChatGroup>& groups, const std::optional<sys::Error>& error) {
    EXPECT_FALSE(error);
    fetched = groups;
    answered = true;
  });
  ASSERT_TRUE(runUntil([&] { return answered; }));
  ASSERT_EQ(1u, fetched.size());
  EXPECT_EQ(line({alice, carol, dave}), test::ServerRecorder::membersLine(fetched[0]));
}

TEST_F(XmppChatClientTest, AServerRestartUnderConnectedClientsLosesNothing) {
  const std::string alice = test::freshUser("alice"), bob = test::freshUser("bob");
  Kit a = Kit::make(), b = Kit::make();
  a.loginAndCatchUp(alice, pw(alice));
  b.loginAndCatchUp(bob, pw(bob));
  sendAndWait(a, text(bob, "before"));
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 1; }));

  auto& server = test::messagingServer();
  ASSERT_TRUE(server.stop());
  ASSERT_TRUE(runUntil([&] { return a.events->has("disconnected") && b.events->has("disconnected"); }));
  EXPECT_TRUE(a.events->has("reconnecting"));
  // Being logged in means the session is still wanted, being connected that the link is up. A lost
  // server ends only the second, which is why the kit goes on trying to reconnect.
  EXPECT_TRUE(a.client->isLoggedIn());
  EXPECT_FALSE(a.client->isConnected());
  // Written while the server is away: it goes once the server is back.
  auto during = text(bob, "during");
  bool done = false;
  // The callback is not waited for here, because it cannot come before the server is back. The
  // check for done follows the restart.
  a.client->asyncSendMessage(during, [&](const ChatMessagePtr&, const std::optional<sys::Error>& error) {
    EXPECT_FALSE(error);
    done = true;
  });
  std::string error;
  ASSERT_TRUE(server.restart(&error)) << error;
  ASSERT_TRUE(runUntil([&] { return a.events->has("reconnected") && b.events->has("reconnected"); }));
  EXPECT_TRUE(runUntil([&] { return done; }));
  sendAndWait(a, text(bob, "after"));
  // Three are expected: before, during and after, each once. The indexes below also show that the
  // message held back during the break kept its place ahead of the later one.
  ASSERT_TRUE(runUntil([&] { return b.events->received.size() == 3; }));
  EXPECT_EQ("during", b.events->received[1]->messageBodies[0].text);
  EXPECT_EQ("after", b.events->received[2]->messageBodies[0].text);
}

// Kits in one process that sign in at the same moment (as they do when the server comes back) each
// get in with their own secret.
TEST_F(XmppChatClientTest, LinksSigningInAtTheSameMomentAllGetIn) {
  constexpr int kLinks = 6;
  std::vector<std::string> users;
  for (int i = 0; i < kLinks; ++i) users.push_back(test::freshUser("many"));
  auto& server = test::messagingServer();
  for (int round = 0; round < 5; ++round) {
    // The handlers run while this thread is blocked in the wait below, so they come on other
    // threads and the counters need the mutex. Everything they capture by reference is declared
    // ahead of the links and so outlives them.
    std::mutex mutex;
    std::condition_variable changed;
    int online = 0, refused = 0;
    std::vector<std::unique_ptr<kits::XmppLink>> links;
    for (int i = 0; i < kLinks; ++i) {
      kits::XmppLink::Handlers handlers;
      handlers.online = [&] {
        std::lock_guard lock(mutex);
        ++online;
        changed.notify_all();
      };
      handlers.offline = [&](const kits::XmppLinkDown&) {
        std::lock_guard lock(mutex);
        ++refused;
        changed.notify_all();
      };
      links.push_back(std::make_unique<kits::XmppLink>(std::move(handlers)));
    }
    // All links exist before the first one connects, so the sign-ins overlap as closely as
    // possible. Six links in five rounds give thirty sign-ins.
    for (int i = 0; i < kLinks; ++i)
      links[i]->connect(users[i] + "@" + server.domain() + "/vavo", pw(users[i]), server.host(), server.clientPort());
    {
      std::unique_lock lock(mutex);
      // Refusals count towards the total, so a round with five online and one refused ends the
      // wait and fails the check below, where waiting for six online would block for good.
      changed.wait(lock, [&] { return online + refused == kLinks; });
      EXPECT_EQ(kLinks, online) << "round " << round << ": " << refused << " refused";
    }
    // Links are ended here, after the lock's block, because a handler called while a link goes
    // down takes the same mutex.
    links.clear();
  }
}

TEST_F(XmppChatClientTest, AnotherDevicesLoginEndsTheSessionForGood) {
  const std::string alice = test::freshUser("alice");
  Kit first = Kit::make();
  first.loginAndCatchUp(alice, pw(alice));
  Kit second = Kit::make();
  second.loginAndCatchUp(alice, pw(alice));
  ASSERT_TRUE(runUntil([&] { return first.events->has("signed in elsewhere"); }));
  EXPECT_FALSE(first.client->isLoggedIn());
  // The newer session wins. If the first kit tried to reconnect, the two would push each other out
  // in turn, so the missing "reconnecting" event matters as much as this check.
  EXPECT_TRUE(second.client->isConnected());
  // No reconnect loop: the second device stays signed in.
  EXPECT_FALSE(first.events->has("reconnecting"));
  EXPECT_FALSE(second.events->has("signed in elsewhere"));
}

TEST_F(XmppChatClientTest, AnAccountRemovedOnTheServerEndsTheSession) {
  const std::string alice = test::freshUser("alice");
  Kit kit = Kit::make();
  kit.loginAndCatchUp(alice, pw(alice));
  std::string error;
  ASSERT_TRUE(test::messagingServer().removeAccount(alice, &error)) << error;
  ASSERT_TRUE(runUntil([&] { return kit.events->has("removed from server"); }));
  EXPECT_FALSE(kit.client->isLoggedIn());
  // A removed account is a final end, unlike a lost connection: signing in again could not
  // succeed, so the kit must not try.
  EXPECT_FALSE(kit.events->has("reconnecting"));
}

TEST_F(XmppChatClientTest, BadInputIsDroppedAndTheStoreStaysWhole) {
  const std::string mallory = test::freshUser("mallory"), bob = test::freshUser("bob"), carol = test::freshUser("carol");
  Kit b = Kit::make();
  b.loginAndCatchUp(bob, pw(bob));
  // The kit builds only well-formed messages, so the broken ones are written as raw XML by a
  // separate client signed in as mallory.
  test::RawClient raw;
  ASSERT_TRUE(raw.connect(mallory, pw(mallory)));
  const std::string to = bob + "@" + test::messagingServer().domain();
  // The JSON is escaped to stay plain text inside the element. Unescaped markup characters in it
  // could break the stanza itself, and the test would then no longer reach the payload checks.
  auto payload = [](const std::string& json) {
    return std::string("<") + kits::wire::kPayloadElement + " xmlns='" + kits::wire::kPayloadNamespace + "'>" +
           kits::xmlEscape(json) + "</" + kits::wire::kPayloadElement + ">";
  };
  auto good = [](const std::string& id) {
    return Json{{"id", id}, {"time", 1000}, {"chatType", 0}, {"bodies", {{{"type", 1}, {"text", "ok"}}}}, {"ext", Json::object()}};
  };
  struct Case {
    std::string what, id, inside;
  };
  // Each variant starts from a message that would be accepted and changes one thing, so a drop can
  // be put down to that change. The id given to good must equal the stanza's id; otherwise the
  // message would fall under the mismatch case, which m7 covers on purpose.
  Json claimsSender = good("m4"), claimsGroup = good("m5"), unknownKind = good("m3"), wrongType = good("m6");
  claimsSender["from"] = carol;
  claimsGroup["chatType"] = 1;
  unknownKind["bodies"][0]["type"] = 42;
  wrongType["bodies"][0]["text"] = 5;
  const Case cases[] = {
      {"not JSON", "m1", payload("{not json")},
      {"no payload", "m2", "<body>plain</body>"},
      {"unknown kind", "m3", payload(unknownKind.dump())},
      {"claims another sender", "m4", payload(claimsSender.dump())},
      {"claims a group", "m5", payload(claimsGroup.dump())},
      {"a field of the wrong type", "m6", payload(wrongType.dump())},
      {"an id other than the stanza's", "m7", payload(good("other").dump())},
      {"membership news from a member", "m8",
       payload(Json{{"group", {{"op", "joined"}, {"groupId", "fake"}, {"subject", "x"}}}}.dump())},
  };
  for (const auto& c : cases)
    raw.send("<message type='chat' to='" + to + "' id='" + c.id + "'>" + c.inside + "</message>");
  // A read receipt for a message bob never sent.
  raw.send("<message to='" + to + "'><displayed xmlns='urn:xmpp:chat-markers:0' id='m9'/></message>");
  raw.send("<message type='chat' to='" + to + "' id='fine'>" + payload(good("fine").dump()) + "</message>");
  // The good one comes last: once it is here, whatever else would have come is here too.
  ASSERT_TRUE(runUntil([&] {
    // Waits for the id and not for a count: a bad message that got through would satisfy a count
    // of one too early. The exact size is asserted afterwards.
    return std::any_of(b.events->received.begin(), b.events->received.end(),
                       [](const ChatMessagePtr& m) { return m->messageId == "fine"; });
  }));
  ASSERT_EQ(1u, b.events->received.size());
  EXPECT_EQ("fine", b.events->received[0]->messageId);
  EXPECT_EQ(mallory, b.events->received[0]->from);
  EXPECT_TRUE(b.client->groupList().empty());
  EXPECT_TRUE(b.events->receipts.empty());
  // Only the conversation with mallory may exist. One more would mean that a dropped message, such
  // as the one naming carol as its sender, had still left a trace in the store.
  EXPECT_EQ(1u, b.client->conversations().size());
  EXPECT_TRUE(b.client->isConnected());

  // The kit refuses a message too large for the server, and stays connected.
  auto huge = text(mallory, std::string(kits::XmppChatClient::kMaxPayloadBytes + 1, 'x'));
  bool answered = false;
  std::optional<sys::Error> failure;
  b.client->asyncSendMessage(huge, [&](const ChatMessagePtr&, const std::optional<sys::Error>& error) {
    answered = true;
    failure = error;
  });
  ASSERT_TRUE(runUntil([&] { return answered; }));
  ASSERT_TRUE(failure);
  EXPECT_EQ(chat_error::kInvalidArgument, failure->code);
  // A refused message is marked Failed on the object itself, so it does not look as if it were
  // still being sent. The send after it shows that the refusal left the connection usable.
  EXPECT_EQ(DeliveryState::Failed, huge->deliveryState);
  auto fine = text(mallory, "still fine");
  sendAndWait(b, fine);
  EXPECT_TRUE(b.client->isConnected());
}

}  // namespace
