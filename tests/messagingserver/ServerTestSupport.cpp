/*
 * Gives the server tests what they share: one Prosody server per program, kits that sign in to it,
 * a bare XMPP client and a service that manages groups. The server starts when something first
 * asks for it, and kits, users and raw clients all reach it through the same function. Calls that
 * wait do so with runUntil until a callback or a stanza has changed the state they watch.
 * GroupService sits on the bare client: it changes a room by iq requests and tells users of it by
 * messages.
 */
#include "ServerTestSupport.h"

#include <chrono>
#include <cstdlib>

#include "kits/ChatWire.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

namespace test {

namespace fs = std::filesystem;

namespace {

// Started on first use, stopped when the program ends.
struct ServerHolder {
  std::unique_ptr<messaging::ProsodyServer> server;
  fs::path folder;
  ~ServerHolder() {
    // The server is stopped before its folder is deleted, so it is not writing there any more. The
    // error code overload keeps a failed deletion from throwing out of a destructor.
    if (server) server->stop();
    server.reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
};

ServerHolder& holder() {
  // A local static is built at the first call and destroyed at the normal end of the program,
  // which is when the server stops.
  static ServerHolder held;
  return held;
}

}  // namespace

// Starts the server on the first call and returns the same one afterwards. It throws instead of
// using a test expectation because it has to return a reference and has none to give without a
// server.
messaging::ProsodyServer& messagingServer() {
  auto& held = holder();
  if (!held.server) {
    std::string name = (fs::current_path() / "xmpp-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch folder");
    // Kept before the start is tried, so that the folder is removed at the end even if the server
    // does not come up.
    held.folder = name;
    messaging::ProsodyOptions options;
    options.folder = held.folder;
    // The account that GroupService signs in with. It is registered below, once the server runs.
    options.admins = {std::string(kits::wire::kServiceLocalpart) + "@vavo.test"};
    std::string error;
    held.server = messaging::ProsodyServer::start(options, &error);
    if (!held.server) throw std::runtime_error("the messaging server did not start: " + error);
    if (!held.server->registerAccount(kits::wire::kServiceLocalpart, "service-secret", &error))
      throw std::runtime_error("no service account: " + error);
  }
  return *held.server;
}

// Makes a kit that is set up but not signed in. The recorder is added here, before a login can
// happen, so it sees the events of the first session from the start.
Kit Kit::make() {
  auto& server = messagingServer();
  Kit kit;
  kit.client = kits::XmppChatClient::create({server.host(), server.clientPort(), server.domain(), {}});
  kit.client->registerSDKWithAppKey("vavo#parents", "", sys::Json::object());
  kit.client->setIsAutoFetchBuddyList(true);
  kit.events = std::make_shared<ServerRecorder>();
  kit.client->addDelegate(kit.events);
  return kit;
}

// Empty means success. If no answer comes in time the result is empty as well, but the expectation
// marks the test as failed.
std::optional<sys::Error> Kit::login(const std::string& user, const std::string& secret) {
  bool answered = false;
  std::optional<sys::Error> result;
  client->asyncLogin(user, secret, [&](const std::optional<kits::ChatLoginInfo>&, const std::optional<sys::Error>& error) {
    answered = true;
    result = error;
  });
  EXPECT_TRUE(runUntil([&] { return answered; })) << "no answer to the login of " << user;
  return result;
}

void Kit::loginAndCatchUp(const std::string& user, const std::string& secret) {
  // Counted before the login, so a kit that signs in a second time waits for the catch-up of this
  // session and not for the earlier one.
  const int finished = events->count("offline finished");
  ASSERT_FALSE(login(user, secret)) << user;
  ASSERT_TRUE(runUntil([&] { return events->count("offline finished") > finished && client->isConnected(); }));
}

void Kit::logoff() {
  bool done = false;
  client->asyncLogoff(false, [&](const std::optional<sys::Error>&) { done = true; });
  EXPECT_TRUE(runUntil([&] { return done; }));
}

// Registers an account with a name not used before. The process id sets programs apart and the
// serial sets calls apart: the third call in process 4321 with "alice" gives "alice4321x3". The
// password is "pw-" and the name, which the tests build again when they sign in.
std::string freshUser(const std::string& stem) {
  static int serial = 0;
  const std::string user = stem + std::to_string(getpid()) + "x" + std::to_string(++serial);
  std::string error;
  EXPECT_TRUE(messagingServer().registerAccount(user, "pw-" + user, &error)) << error;
  return user;
}

// --- The bare client ---

struct RawClient::Shared {
  // Guards the fields below, which the link's handlers write while a waiting test reads them.
  std::mutex mutex;
  std::vector<kits::XmlElement> received;
  bool online = false;
  bool down = false;
};

RawClient::RawClient() : shared_(std::make_shared<Shared>()) {
  kits::XmppLink::Handlers handlers;
  // The handlers hold the state weakly, so one that runs after the client has gone finds nothing
  // and does nothing.
  std::weak_ptr<Shared> weak = shared_;
  handlers.online = [weak] {
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      s->online = true;
    }
    // An empty task gives the main loop something to run, so that a wait there looks at its
    // condition again. It is posted after the lock is released, since that condition takes the
    // same mutex.
    sys::mainQueue().async([] {});
  };
  handlers.offline = [weak](const kits::XmppLinkDown&) {
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      s->online = false;
      s->down = true;
    }
    sys::mainQueue().async([] {});
  };
  handlers.stanza = [weak](kits::XmlElement stanza) {
    if (auto s = weak.lock()) {
      std::lock_guard lock(s->mutex);
      s->received.push_back(std::move(stanza));
    }
    sys::mainQueue().async([] {});
  };
  link_ = std::make_unique<kits::XmppLink>(std::move(handlers));
}

// The link goes first, while the state its handlers write to still exists.
RawClient::~RawClient() { link_.reset(); }

bool RawClient::connect(const std::string& user, const std::string& secret) {
  auto& server = messagingServer();
  link_->connect(user + "@" + server.domain() + "/raw", secret, server.host(), server.clientPort());
  // Waits for either end, so a refused login returns without using up the whole wait. The lock is
  // taken inside the condition and not around the wait, because the handlers need it to report.
  runUntil([&] {
    std::lock_guard lock(shared_->mutex);
    return shared_->online || shared_->down;
  });
  std::lock_guard lock(shared_->mutex);
  return shared_->online;
}

void RawClient::send(const std::string& xml) { link_->send(xml); }

// Sends a request and waits for the stanza with the same id. Only an answer of type "result" gives
// true; an error or no answer gives false. The inner XML goes in as it stands, so the caller
// escapes the values. With an empty "to" the attribute is left out.
bool RawClient::iq(const std::string& to, const std::string& type, const std::string& inside) {
  const std::string id = "raw" + std::to_string(++nextId_);
  send("<iq type='" + type + "' id='" + id + "'" + (to.empty() ? "" : " to='" + to + "'") + ">" + inside + "</iq>");
  std::string answer;
  runUntil([&] {
    std::lock_guard lock(shared_->mutex);
    // The received list is searched from its start at every look, since other stanzas may arrive
    // before the answer.
    for (const auto& stanza : shared_->received) {
      if (stanza.name == "iq" && stanza.attribute("id") == id) answer = stanza.attribute("type");
    }
    return !answer.empty();
  });
  return answer == "result";
}

std::vector<kits::XmlElement> RawClient::received() {
  std::lock_guard lock(shared_->mutex);
  return shared_->received;
}

// --- The back end's groups ---

GroupService::GroupService() {
  // Uses the same name and password that messagingServer() registered.
  EXPECT_TRUE(raw_.connect(kits::wire::kServiceLocalpart, "service-secret"));
  raw_.send("<presence/>");
}

// Joins the room, which creates it if it does not exist, then submits its settings and makes the
// given user an owner. The steps must keep this order, as the settings can be sent only for a room
// that is there. False means that the settings or the ownership were refused.
bool GroupService::createRoom(const std::string& groupId, const std::string& subject, const std::string& owner) {
  auto& server = messagingServer();
  const std::string room = groupId + "@" + server.roomsDomain();
  raw_.send("<presence to='" + room + "/service'><x xmlns='http://jabber.org/protocol/muc'/></presence>");
  auto field = [](const std::string& var, const std::string& value) {
    // Values are escaped because a subject may hold characters such as & or <.
    return "<field var='" + var + "'><value>" + kits::xmlEscape(value) + "</value></field>";
  };
  const bool configured = raw_.iq(
      room, "set",
      "<query xmlns='http://jabber.org/protocol/muc#owner'><x xmlns='jabber:x:data' type='submit'>" +
          field("FORM_TYPE", "http://jabber.org/protocol/muc#roomconfig") + field("muc#roomconfig_persistentroom", "1") +
          field("muc#roomconfig_membersonly", "1") + field("muc#roomconfig_whois", "anyone") +
          field("muc#roomconfig_roomname", subject) + field("muc#roomconfig_enablearchiving", "1") + "</x></query>");
  if (!configured) return false;
  return raw_.iq(room, "set",
                 "<query xmlns='http://jabber.org/protocol/muc#admin'><item affiliation='owner' jid='" + owner + "@" +
                     server.domain() + "'/></query>");
}

// Sends a user a chat message with the JSON as its payload. The JSON is escaped, while the invite
// is put in as XML and may be empty. The store hint asks the server to keep the message for a user
// who is not signed in.
void GroupService::news(const std::string& user, const std::string& json, const std::string& invite) {
  auto& server = messagingServer();
  raw_.send("<message type='chat' to='" + user + "@" + server.domain() + "' id='news" + std::to_string(std::rand()) +
            "'><body>group news</body>" + invite + "<" + kits::wire::kPayloadElement + " xmlns='" +
            kits::wire::kPayloadNamespace + "'>" + kits::xmlEscape(json) + "</" + kits::wire::kPayloadElement +
            "><store xmlns='urn:xmpp:hints'/></message>");
}

// The membership comes first, since the room admits members only; a user told earlier could try to
// enter and be turned away. If the server refuses, no news is sent.
bool GroupService::addMember(const std::string& groupId, const std::string& subject, const std::string& owner,
                             const std::string& user) {
  auto& server = messagingServer();
  const std::string room = groupId + "@" + server.roomsDomain();
  if (!raw_.iq(room, "set",
               "<query xmlns='http://jabber.org/protocol/muc#admin'><item affiliation='member' jid='" + user + "@" +
                   server.domain() + "'/></query>"))
    return false;
  tellJoined(groupId, subject, owner, user);
  return true;
}

void GroupService::tellJoined(const std::string& groupId, const std::string& subject, const std::string& owner,
                              const std::string& user) {
  const std::string room = groupId + "@" + messagingServer().roomsDomain();
  news(user,
       sys::Json{{"group", {{"op", "joined"}, {"groupId", groupId}, {"subject", subject}, {"owner", owner}}}}.dump(),
       "<x xmlns='jabber:x:conference' jid='" + room + "'/>");
}

void GroupService::tellOwner(const std::string& groupId, const std::string& subject, const std::string& owner) {
  // The owner is both the one named in the news and the one who receives it.
  tellJoined(groupId, subject, owner, owner);
}

// Sends the new subject to the listed members and leaves the room's own settings as they are. With
// an empty list nothing is sent and the result is still true.
bool GroupService::rename(const std::string& groupId, const std::string& subject, const std::vector<std::string>& members) {
  for (const auto& user : members)
    news(user, sys::Json{{"group", {{"op", "updated"}, {"groupId", groupId}, {"subject", subject}}}}.dump(), "");
  return true;
}

bool GroupService::removeMember(const std::string& groupId, const std::string& user, const std::string& reason) {
  auto& server = messagingServer();
  const std::string room = groupId + "@" + server.roomsDomain();
  // Affiliation "none" takes the membership away. The user is told with the reason only after the
  // server has accepted it.
  if (!raw_.iq(room, "set",
               "<query xmlns='http://jabber.org/protocol/muc#admin'><item affiliation='none' jid='" + user + "@" +
                   server.domain() + "'/></query>"))
    return false;
  news(user, sys::Json{{"group", {{"op", "left"}, {"groupId", groupId}, {"reason", reason}}}}.dump(), "");
  return true;
}

}  // namespace test
