#include "kits/XmppChatClient.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include "kits/ChatAttachmentFiles.h"
#include "kits/ChatDelegate.h"
#include "kits/ChatKitBase.h"
#include "kits/ChatKitShared.h"
#include "kits/ChatStore.h"
#include "kits/ChatWire.h"
#include "kits/KitIds.h"
#include "kits/XmppLink.h"
#include "net/HttpEngine.h"
#include "sys/Config.h"
#include "sys/DebugLog.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"

namespace kits {

namespace fs = std::filesystem;
using chat_kit::isCommand;
using chat_kit::kPushOptionsKey;
using chat_kit::notLoggedIn;

namespace {

constexpr const char* kMamNs = "urn:xmpp:mam:2";
constexpr const char* kRosterNs = "jabber:iq:roster";
constexpr const char* kMarkersNs = "urn:xmpp:chat-markers:0";
constexpr const char* kMucNs = "http://jabber.org/protocol/muc";
constexpr const char* kMucUserNs = "http://jabber.org/protocol/muc#user";
constexpr const char* kMucAdminNs = "http://jabber.org/protocol/muc#admin";
constexpr const char* kUploadNs = "urn:xmpp:http:upload:0";
constexpr const char* kForwardNs = "urn:xmpp:forward:0";
constexpr const char* kStanzaIdNs = "urn:xmpp:sid:0";
// Settings of the kit kept in the user's store.
constexpr const char* kArchiveKey = "xmppArchiveLast";  // {"": user archive id, GROUPID: room archive id}
constexpr const char* kGroupsKey = "xmppGroups";
// The user ids this account asked to be friends with and has heard no answer from: a request
// rejected while the app was closed is learned at the next sign-in from the friend list.
constexpr const char* kAskedKey = "xmppAsked";
constexpr int kArchivePage = 250;
constexpr double kFirstReconnectDelay = 0.5;
constexpr double kLongestReconnectDelay = 30;
// How long a message waits for the server while the kit is away from it before it fails.
constexpr double kSendPatience = 60;


std::string bareOf(const std::string& jid) { return jid.substr(0, jid.find('/')); }

sys::Error untrustedServer() {
  return chatError(chat_error::kServerNotReachable, "聊天服务器的证书不受信任，无法安全连接");
}

std::set<std::string> askedContacts(ChatStore& store) {
  std::set<std::string> asked;
  if (auto kept = store.setting(kAskedKey); kept && kept->is_array()) {
    for (const auto& other : *kept)
      if (other.is_string()) asked.insert(other.get<std::string>());
  }
  return asked;
}

// Notes (or forgets) that this account waits for `other`'s answer.
void rememberAsked(ChatStore* store, const std::string& other, bool waiting) {
  if (!store) return;
  auto asked = askedContacts(*store);
  if (waiting ? !asked.insert(other).second : asked.erase(other) == 0) return;
  store->setSetting(kAskedKey, sys::Json(asked));
}
std::string localOf(const std::string& jid) {
  const auto at = jid.find('@');
  return at == std::string::npos ? std::string() : jid.substr(0, at);
}
std::string resourceOf(const std::string& jid) {
  const auto slash = jid.find('/');
  return slash == std::string::npos ? std::string() : jid.substr(slash + 1);
}

// A user id or group id fit for the local part of an address.
bool validLocalpart(const std::string& id) {
  return !id.empty() && id.size() <= 256 && id.find_first_of("@/\"'<>&: \t\r\n") == std::string::npos;
}

sys::Json wireBody(const ChatMessageBody& body) {
  sys::Json json = body.toJson();
  // What only this device knows stays here.
  for (const char* key : {"localPath", "thumbnailLocalPath", "attachmentDownloadStatus", "thumbnailDownloadStatus"})
    json.erase(key);
  // Nor does a field that holds what the receiver reads in its absence (a text has no address,
  // no size, no place): every byte of a message is read, stored and sent on by the server.
  static const sys::Json absent = ChatMessageBody::fromJson(sys::Json::object()).toJson();
  for (auto it = json.begin(); it != json.end();) {
    const auto missing = absent.find(it.key());
    if (it.key() != "type" && missing != absent.end() && *missing == it.value())
      it = json.erase(it);
    else
      ++it;
  }
  return json;
}

std::string contentTypeOf(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".png") return "image/png";
  if (ext == ".mp4") return "video/mp4";
  if (ext == ".amr") return "audio/amr";
  if (ext == ".mp3") return "audio/mpeg";
  return "application/octet-stream";
}

// A short text for the plain <body> beside the payload, for clients that read only that.
std::string plainBody(const ChatMessage& message) {
  if (message.messageBodies.empty()) return "";
  const auto& body = message.messageBodies.front();
  switch (body.type) {
    case BodyType::Text: return body.text;
    case BodyType::Command: return "[command]";
    case BodyType::Image: return "[image]";
    case BodyType::Video: return "[video]";
    case BodyType::Voice: return "[voice]";
    case BodyType::File: return "[file]";
    case BodyType::Location: return "[location] " + body.address;
  }
  return "";
}

}  // namespace

// --- State ---

// One file of a message that goes to the upload service before the message does.
struct UploadJob {
  std::size_t body = 0;
  bool thumbnail = false;
  fs::path file;
};

// A message on its way out, in the order it was sent.
struct XmppChatClient::Outgoing {
  ChatMessagePtr message;         // the app's object (main loop)
  ChatMessage wire;               // what goes out
  std::vector<UploadJob> uploads; // still to upload, first first
  bool uploading = false;
  std::string stanza;             // made once the uploads are done
};

struct XmppChatClient::State : ChatKitState {
  double sendPatience = kSendPatience;
  std::string password;  // kept in memory for reconnecting, never written
  std::string folderOf;  // the user whose folder `folder` is
  fs::path folder;
  bool online = false;      // the link is up and the catch-up done
  bool reconnecting = false;
  double reconnectDelay = kFirstReconnectDelay;
  sys::TaskId reconnectTask = 0;
  LoginCompletion loginCompletion;

  // Main loop only from here on.
  std::unique_ptr<XmppLink> link;
  std::uint64_t linkSerial = 0;  // counts links made, so the news of one already gone is ignored
  bool linkUp = false;        // between the link's online and offline news
  std::uint64_t session = 0;  // counts connections, so news of an old one is ignored
  std::map<std::string, std::pair<std::string, std::function<void(const XmlElement*)>>> iqs;  // id -> (from, done)
  std::uint64_t nextId = 0;
  std::map<std::string, std::shared_ptr<PendingSend>> pending;  // by message id, until settled
  std::deque<std::shared_ptr<Outgoing>> line;                   // waiting to go out
  std::map<std::string, std::shared_ptr<Outgoing>> unconfirmed;  // out, waiting for the server's word
  std::vector<std::string> unconfirmedOrder;
  // Catch-up: the archive queries running and what they found.
  std::map<std::string, std::string> queries;  // query id -> archive ("" the user's, else a group id)
  std::vector<ChatMessage> caught;
  bool catchingUp = false;
  // Where the archives were read up to in the catch-up under way: kept only once what it found is
  // handed in, so a connection that ends halfway leaves it all to be read again.
  sys::Json caughtPositions = sys::Json::object();
  // Where each archive was read up to ("" the user's, else a group id); written to the store a
  // moment after it changes, not at every message.
  sys::Json archivePositions = sys::Json::object();
  sys::TaskId positionsWrite = 0;
  // Friends: roster items by user id -> subscription, and whether we asked.
  std::map<std::string, std::pair<std::string, bool>> roster;
  // Who wrote in each room: room address -> nickname -> user id.
  std::map<std::string, std::map<std::string, std::string>> occupants;
  std::shared_ptr<net::HttpEngine> http;
  std::shared_ptr<sys::DispatchQueue> files;
  // While set, what send() is given waits here and goes to the link in one piece.
  std::vector<std::string>* outbox = nullptr;
};

std::shared_ptr<XmppChatClient> XmppChatClient::create(Server server) {
  return std::shared_ptr<XmppChatClient>(new XmppChatClient(std::move(server)));
}

XmppChatClient::XmppChatClient(Server server)
    : ChatKitBase(false), server_(std::move(server)), d_(std::make_unique<State>()) {}

ChatKitState& XmppChatClient::kitState() const { return *d_; }
std::weak_ptr<ChatKitBase> XmppChatClient::weakKit() { return weak_from_this(); }

XmppChatClient::~XmppChatClient() {
  // Work in flight ends with the kit, so the main loop does not wait for it.
  for (std::size_t i = 0; i < d_->pending.size(); ++i) sys::MainLoop::shared().endActivity("chat send");
  if (d_->loggingIn) sys::MainLoop::shared().endActivity("chat login");
  if (d_->reconnectTask) sys::MainLoop::shared().cancel(d_->reconnectTask);
  writeArchivePositions();
  d_->link.reset();  // joins the worker
}

std::optional<XmppChatClient::Server> XmppChatClient::serverFromSettings(std::string* error) {
  const std::string hostPort = sys::Config::string(wire::kHostSetting);
  if (hostPort.empty()) return std::nullopt;
  Server server;
  const auto colon = hostPort.rfind(':');
  server.host = hostPort.substr(0, colon);
  if (colon != std::string::npos) {
    try {
      server.port = std::stoi(hostPort.substr(colon + 1));
    } catch (const std::exception&) {
      server.port = 0;
    }
  }
  server.domain = sys::Config::string(wire::kDomainSetting, server.host);
  server.caFile = sys::Config::string(wire::kCaFileSetting);
  if (server.host.empty() || server.port <= 0 || server.port > 65535 || server.domain.empty()) {
    if (error) *error = std::string(wire::kHostSetting) + " is HOST:PORT, not " + hostPort;
    return std::nullopt;
  }
  return server;
}

void XmppChatClient::setSendPatience(double seconds) {
  std::lock_guard lock(mutex_);
  d_->sendPatience = seconds;
}

std::string XmppChatClient::bareJid(const std::string& user) const { return user + "@" + server_.domain; }
std::string XmppChatClient::roomJid(const std::string& groupId) const {
  return groupId + roomsSuffix();
}
std::string XmppChatClient::roomsSuffix() const { return std::string("@") + wire::kRoomsSubdomain + "." + server_.domain; }

fs::path XmppChatClient::userFolder() const {
  // Named by a digest of the user name, so no name reaches outside it; made once per user, not at
  // every message sent.
  std::lock_guard lock(mutex_);
  if (d_->folderOf != d_->username || d_->folder.empty()) {
    d_->folderOf = d_->username;
    d_->folder = sys::Sandbox::library() / "IMKit" / sha256Hex(d_->username);
  }
  return d_->folder;
}

void XmppChatClient::registerSDKWithAppKey(const std::string& appKey, const std::string&, const sys::Json&) {
  std::lock_guard lock(mutex_);
  d_->appKey = appKey;
  d_->registered = true;
}

// --- Delegates ---

// --- Login ---

void XmppChatClient::asyncLogin(const std::string& username, const std::string& password, LoginCompletion completion) {
  auto fail = [this, completion](sys::Error error) {
    sys::mainQueue().async([completion, error] {
      if (completion) completion(std::nullopt, error);
    });
    notify([error](ChatDelegate& d) { d.didLoginWithInfo(std::nullopt, error); });
  };
  {
    std::lock_guard lock(mutex_);
    if (!d_->registered) return fail(chatError(chat_error::kGeneral, "聊天服务尚未启动"));
    if (d_->loggedIn || d_->loggingIn) return fail(chatError(chat_error::kAlreadyLoggedIn, "已经登录聊天服务"));
  }
  if (!validLocalpart(username)) return fail(chatError(chat_error::kInvalidArgument, "用户名无效"));
  auto store = ChatStore::open(sys::Sandbox::library() / "IMKit" / sha256Hex(username) / "chat.db");
  if (!store) return fail(chatError(chat_error::kGeneral, "无法打开聊天记录"));
  std::vector<ChatGroup> groups;
  if (auto kept = store->setting(kGroupsKey); kept && kept->is_array()) {
    for (const auto& g : *kept) {
      if (!g.is_object()) continue;
      ChatGroup group;
      group.groupId = g.value("groupId", std::string());
      group.groupSubject = g.value("subject", std::string());
      group.owner = g.value("owner", std::string());
      if (g.contains("members") && g["members"].is_array()) {
        for (const auto& member : g["members"])
          if (member.is_string()) group.members.push_back(member.get<std::string>());
      }
      if (validLocalpart(group.groupId)) groups.push_back(group);
    }
  }
  {
    std::lock_guard lock(mutex_);
    d_->loggingIn = true;
    d_->reconnectDelay = kFirstReconnectDelay;
    if (d_->username != username) d_->conversations.clear();
    d_->username = username;
    d_->password = password;
    d_->store = store;
    d_->groups = groups;
    d_->pushOptions = chat_kit::pushOptionsFrom(store->setting(kPushOptionsKey).value_or(sys::Json()));
    d_->loginCompletion = std::move(completion);
  }
  sys::MainLoop::shared().beginActivity("chat login");
  sys::mainQueue().async([weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return sys::MainLoop::shared().endActivity("chat login");
    auto& d = *self->d_;
    if (auto store = self->store()) {
      auto kept = store->setting(kArchiveKey);
      d.archivePositions = kept && kept->is_object() ? *kept : sys::Json::object();
    }
    if (!d.link) {
      // A link already let go (a sign-out) still tells of its end: that is no news of this one.
      const std::uint64_t serial = ++d.linkSerial;
      auto current = [serial](const std::shared_ptr<XmppChatClient>& self) {
        return self && self->d_->linkSerial == serial && self->d_->link;
      };
      XmppLink::Handlers handlers;
      handlers.online = [weak, current] {
        sys::mainQueue().async([weak, current] {
          if (auto self = weak.lock(); current(self)) self->linkOnline();
        });
      };
      handlers.offline = [weak, current](const XmppLinkDown& down) {
        sys::mainQueue().async([weak, current, down] {
          if (auto self = weak.lock(); current(self)) self->linkOffline(down);
        });
      };
      handlers.stanza = [weak, current](XmlElement stanza) {
        sys::mainQueue().async([weak, current, stanza = std::move(stanza)] {
          if (auto self = weak.lock(); current(self)) self->stanzaArrived(stanza);
        });
      };
      d.link = std::make_unique<XmppLink>(std::move(handlers));
    }
    ++d.session;
    d.link->connect(self->bareJid(self->username()) + "/" + wire::kResource, d.password, self->server_.host,
                    self->server_.port, self->server_.caFile);
  });
}

void XmppChatClient::linkOnline() {
  auto& d = *d_;
  sys::debugLog("chat: signed in on the server");
  bool first;
  LoginCompletion completion;
  std::string user;
  {
    std::lock_guard lock(mutex_);
    first = d_->loggingIn;
    if (!first && !d_->loggedIn) return;
    d_->loggingIn = false;
    d_->loggedIn = true;
    d_->reconnectDelay = kFirstReconnectDelay;
    completion = std::move(d_->loginCompletion);
    d_->loginCompletion = nullptr;
    user = d_->username;
  }
  d.occupants.clear();
  d.linkUp = true;
  if (first) {
    const ChatLoginInfo info{user};
    sys::mainQueue().async([completion, info] {
      if (completion) completion(info, std::nullopt);
    });
    notify([info](ChatDelegate& d) { d.didLoginWithInfo(info, std::nullopt); });
    sys::MainLoop::shared().endActivity("chat login");
  }
  catchUp(!first);
}

void XmppChatClient::linkOffline(const XmppLinkDown& down) {
  auto& d = *d_;
  if (sys::debugLogEnabled()) {
    sys::debugLog("chat: connection ended (" + (down.streamError.empty() ? std::string("no stream error") : down.streamError) +
                  ", socket error " + std::to_string(down.socketError) + (down.authFailed ? ", refused" : "") +
                  (down.wasOnline ? ", was online" : "") + ")");
  }
  d.linkUp = false;
  bool first, wasLoggedIn, wasOnline;
  {
    std::lock_guard lock(mutex_);
    first = d_->loggingIn;
    wasLoggedIn = d_->loggedIn;
    wasOnline = d_->online;
    d_->online = false;
  }
  // Whatever was asked of the connection that ended has no answer coming.
  auto iqs = std::move(d.iqs);
  d.iqs.clear();
  d.queries.clear();
  d.catchingUp = false;
  // What the catch-up read is read again after the next sign-in, from where it was last handed in.
  d.caught.clear();
  d.caughtPositions = sys::Json::object();
  for (auto& [id, entry] : iqs) entry.second(nullptr);
  // Messages the server had not confirmed go out again, in their order, after the next sign-in.
  for (auto it = d.unconfirmedOrder.rbegin(); it != d.unconfirmedOrder.rend(); ++it) {
    if (auto found = d.unconfirmed.find(*it); found != d.unconfirmed.end()) d.line.push_front(found->second);
  }
  d.unconfirmed.clear();
  d.unconfirmedOrder.clear();
  // An upload waiting for its slot was told above (its slot is asked again after the next sign-in);
  // one whose file is on its way goes on over HTTP and ends by itself.
  if (first) {
    // The sign-in failed: tell the codes apart as far as the server lets us.
    sys::Error error = chatError(chat_error::kServerNotReachable, "无法连接聊天服务器");
    if (down.untrustedServer)
      error = untrustedServer();
    else if (down.authFailed)
      error = chatError(chat_error::kAuthenticationFailed, "聊天账号或密码错误");
    else if (down.socketError == ENETUNREACH || down.socketError == EHOSTUNREACH)
      error = chatError(chat_error::kNetworkUnavailable, "网络不可用");
    LoginCompletion completion;
    {
      std::lock_guard lock(mutex_);
      d_->loggingIn = false;
      completion = std::move(d_->loginCompletion);
      d_->loginCompletion = nullptr;
      d_->password.clear();
      if (error.code != chat_error::kServerNotReachable && error.code != chat_error::kNetworkUnavailable) {
        d_->store.reset();
        d_->conversations.clear();
        d_->username.clear();
      }
    }
    d.link.reset();
    sys::mainQueue().async([completion, error] {
      if (completion) completion(std::nullopt, error);
    });
    notify([error](ChatDelegate& d) { d.didLoginWithInfo(std::nullopt, error); });
    sys::MainLoop::shared().endActivity("chat login");
    return;
  }
  if (!wasLoggedIn || down.requested) return;
  if (down.streamError == "conflict") return endSession([](ChatDelegate& d) { d.didLoginFromOtherDevice(); });
  if (down.streamError == "not-authorized" && down.wasOnline)
    return endSession([](ChatDelegate& d) { d.didRemovedFromServer(); });
  if (down.untrustedServer) {
    // Trying again would meet the same certificate: the session ends here, with the reason.
    const sys::Error error = untrustedServer();
    return endSession([error](ChatDelegate& d) {
      d.didAutoReconnectFinishedWithError(error);
      d.didLogoffWithError(error);
    });
  }
  const bool reconnectingAlready = d_->reconnecting;
  if (!reconnectingAlready) {
    d_->reconnecting = true;
    if (wasOnline) notify([](ChatDelegate& d) { d.didConnectionStateChanged(ConnectionState::Disconnected); });
    notify([](ChatDelegate& d) { d.willAutoReconnect(); });
  }
  scheduleReconnect();
}

void XmppChatClient::scheduleReconnect() {
  auto& d = *d_;
  const double delay = d.reconnectDelay;
  d.reconnectDelay = std::min(kLongestReconnectDelay, d.reconnectDelay * 2);
  d.reconnectTask = sys::MainLoop::shared().postDelayed(delay, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    auto& d = *self->d_;
    d.reconnectTask = 0;
    if (!self->isLoggedIn() || !d.link) return;
    sys::debugLog("chat: connecting again");
    ++d.session;
    d.link->connect(self->bareJid(self->username()) + "/" + wire::kResource, d.password, self->server_.host,
                    self->server_.port, self->server_.caFile);
  });
}

void XmppChatClient::endSession(std::function<void(ChatDelegate&)> told) {
  auto& d = *d_;
  writeArchivePositions();
  if (d.reconnectTask) sys::MainLoop::shared().cancel(d.reconnectTask);
  d.reconnectTask = 0;
  if (d.link) d.link->disconnect();
  for (auto& out : d.line) sendSettled(out->wire.messageId, notLoggedIn());
  for (auto& [id, out] : d.unconfirmed) sendSettled(id, notLoggedIn());
  d.line.clear();
  d.unconfirmed.clear();
  d.unconfirmedOrder.clear();
  dropSession(false);
  notify(std::move(told));
}

void XmppChatClient::dropSession(bool forgetUser) {
  std::lock_guard lock(mutex_);
  // Signed out: what the store has queued is written now, whoever else still holds it.
  if (d_->store) d_->store->flush();
  d_->loggedIn = false;
  d_->online = false;
  d_->reconnecting = false;
  d_->password.clear();
  d_->store.reset();
  d_->conversations.clear();
  d_->groups.clear();
  if (forgetUser) d_->username.clear();
}

void XmppChatClient::asyncLogoff(bool, ErrorCompletion completion) {
  writeArchivePositions();
  dropSession(true);
  sys::mainQueue().async([weak = weak_from_this(), completion] {
    if (auto self = weak.lock()) {
      auto& d = *self->d_;
      if (d.reconnectTask) sys::MainLoop::shared().cancel(d.reconnectTask);
      d.reconnectTask = 0;
      for (auto& out : d.line) self->sendSettled(out->wire.messageId, notLoggedIn());
      for (auto& [id, out] : d.unconfirmed) self->sendSettled(id, notLoggedIn());
      d.line.clear();
      d.unconfirmed.clear();
      d.unconfirmedOrder.clear();
      d.link.reset();  // closes the connection and ends its worker; its end is no news
      // Nothing asked of that connection is answered any more, and its catch-up is over.
      d.linkUp = false;
      d.iqs.clear();
      d.queries.clear();
      d.catchingUp = false;
      d.caught.clear();
      d.caughtPositions = sys::Json::object();
      d.occupants.clear();
    }
    if (completion) completion(std::nullopt);
  });
  notify([](ChatDelegate& d) { d.didLogoffWithError(std::nullopt); });
}

bool XmppChatClient::isConnected() const {
  std::lock_guard lock(mutex_);
  return d_->loggedIn && d_->online;
}

// --- The link's traffic ---

void XmppChatClient::send(std::string xml) {
  if (d_->outbox) return d_->outbox->push_back(std::move(xml));
  if (d_->link) d_->link->send(std::move(xml));
}

void XmppChatClient::sendIq(const std::string& to, const std::string& type, const std::string& inside,
                            std::function<void(const XmlElement*)> done) {
  auto& d = *d_;
  const std::string id = "q" + std::to_string(++d.nextId);
  // An answer counts only from whom it was asked (the server answers for the account itself).
  d.iqs[id] = {to.empty() ? bareJid(username()) : to, std::move(done)};
  std::string xml = "<iq type='" + type + "' id='" + id + "'";
  if (!to.empty()) xml += " to='" + xmlEscape(to) + "'";
  send(xml + ">" + inside + "</iq>");
}

void XmppChatClient::sendPresence(const std::string& to, const std::string& type, const std::string& inside) {
  std::string xml = "<presence";
  if (!to.empty()) xml += " to='" + xmlEscape(to) + "'";
  if (!type.empty()) xml += " type='" + type + "'";
  send(xml + (inside.empty() ? "/>" : ">" + inside + "</presence>"));
}

void XmppChatClient::stanzaArrived(const XmlElement& stanza) {
  if (!isLoggedIn()) return;
  if (stanza.name == "message") return handleMessage(stanza);
  if (stanza.name == "presence") return handlePresence(stanza);
  if (stanza.name == "iq") return handleIq(stanza);
}

void XmppChatClient::handleIq(const XmlElement& iq) {
  auto& d = *d_;
  const std::string type = iq.attribute("type");
  const std::string id = iq.attribute("id");
  const std::string from = iq.attribute("from");
  const std::string me = bareJid(username());
  if (type == "result" || type == "error") {
    auto it = d.iqs.find(id);
    if (it == d.iqs.end()) return;
    const std::string expected = it->second.first;
    const bool fromServer = from.empty() || from == me || from == server_.domain;
    if (!(from == expected || (fromServer && (expected == me || expected == server_.domain)))) return;
    auto done = std::move(it->second.second);
    d.iqs.erase(it);
    done(type == "result" ? &iq : nullptr);
    return;
  }
  const bool fromServer = from.empty() || from == me || from == server_.domain;
  if (type == "set" && fromServer) {
    if (const auto* query = iq.child("query", kRosterNs)) {
      for (const auto& item : query->children) rosterItem(item, true);
      send("<iq type='result' id='" + xmlEscape(id) + "'/>");
      return;
    }
  }
  if (type == "get" && iq.child("ping", "urn:xmpp:ping")) {
    send("<iq type='result' id='" + xmlEscape(id) + "' to='" + xmlEscape(from) + "'/>");
    return;
  }
  if (type == "get" || type == "set") {
    send("<iq type='error' id='" + xmlEscape(id) + "' to='" + xmlEscape(from) +
         "'><error type='cancel'><service-unavailable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>");
  }
}

// --- Catching up after signing in ---

void XmppChatClient::catchUp(bool reconnected) {
  auto& d = *d_;
  d.catchingUp = true;
  d.caught.clear();
  d.caughtPositions = sys::Json::object();
  const std::uint64_t session = d.session;
  // The friends first, so a request that comes with the first presence is read against them.
  sendIq("", "get", std::string("<query xmlns='") + kRosterNs + "'/>", [this, reconnected, session](const XmlElement* answer) {
    auto& d = *d_;
    if (session != d.session || !d.linkUp) return;
    if (!answer) sys::debugLog("chat: the server did not give the friend list");
    d.roster.clear();
    if (const auto* query = answer ? answer->child("query", kRosterNs) : nullptr) {
      for (const auto& item : query->children) rosterItem(item, false);
      // A request answered while we were away: granted, the contact's own request follows; refused,
      // nothing is pending any more and nothing was granted.
      if (auto store = this->store()) {
        for (const auto& other : askedContacts(*store)) {
          const auto it = d.roster.find(other);
          if (it != d.roster.end() && it->second.second) continue;
          const bool granted = it != d.roster.end() && (it->second.first == "to" || it->second.first == "both");
          rememberAsked(store.get(), other, false);
          if (!granted) notify([other](ChatDelegate& d) { d.didRejectedByBuddy(other); });
        }
      }
    }
    readArchives(0, session, [this, reconnected] { finishCatchUp(reconnected); });
  });
}

void XmppChatClient::readArchives(std::size_t step, std::uint64_t session, std::function<void()> done) {
  if (session != d_->session) return;
  // The user's own archive first, then every group's room in turn.
  std::string archive;
  if (step > 0) {
    const auto groups = groupList();
    if (step > groups.size()) return done();
    archive = groups[step - 1].groupId;
  }
  if (!store()) return;
  const auto& last = d_->archivePositions;
  const std::string after = last.contains(archive) && last[archive].is_string() ? last[archive].get<std::string>() : "";
  queryArchive(archive, after, [this, step, session, done] { readArchives(step + 1, session, done); });
}

void XmppChatClient::queryArchive(const std::string& archive, const std::string& after, std::function<void()> done) {
  auto& d = *d_;
  const std::string queryId = "m" + std::to_string(++d.nextId);
  d.queries[queryId] = archive;
  std::string set = "<set xmlns='http://jabber.org/protocol/rsm'><max>" + std::to_string(kArchivePage) + "</max>";
  if (!after.empty()) set += "<after>" + xmlEscape(after) + "</after>";
  set += "</set>";
  const std::string to = archive.empty() ? std::string() : roomJid(archive);
  sendIq(to, "set", std::string("<query xmlns='") + kMamNs + "' queryid='" + queryId + "'>" + set + "</query>",
         [this, queryId, archive, after, done](const XmlElement* answer) {
           auto& d = *d_;
           d.queries.erase(queryId);
           const XmlElement* fin = answer ? answer->child("fin", kMamNs) : nullptr;
           if (!fin) {
             // The connection ended: the next sign-in reads again. A room that refuses us (we are
             // no longer a member) is skipped and the rest goes on.
             if (!d.linkUp) return;
             return done();
           }
           std::string last;
           if (const auto* set = fin->child("set", "http://jabber.org/protocol/rsm")) {
             if (const auto* l = set->child("last")) last = l->text;
           }
           if (!last.empty()) rememberArchivePosition(archive, last);
           if (fin->attribute("complete") == "true" || last.empty() || last == after) return done();
           queryArchive(archive, last, done);
         });
}

void XmppChatClient::rememberArchivePosition(const std::string& archive, const std::string& id) {
  auto& d = *d_;
  if (id.empty()) return;
  if (d.catchingUp) {
    d.caughtPositions[archive] = id;
    return;
  }
  d.archivePositions[archive] = id;
  if (d.positionsWrite) return;
  d.positionsWrite = sys::MainLoop::shared().postDelayed(0.2, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->writeArchivePositions();
  });
}

void XmppChatClient::writeArchivePositions() {
  auto& d = *d_;
  if (d.positionsWrite) sys::MainLoop::shared().cancel(d.positionsWrite);
  d.positionsWrite = 0;
  if (auto store = this->store()) store->setSetting(kArchiveKey, d.archivePositions);
}

void XmppChatClient::archivedMessage(const std::string& archive, const XmlElement& result) {
  const auto* forwarded = result.child("forwarded", kForwardNs);
  const auto* message = forwarded ? forwarded->child("message") : nullptr;
  if (!message) return;
  if (archive.empty()) {
    takeMessage(*message, archive, false, "");
    return;
  }
  // In a room's archive the writer's real address rides with the message (the room shows it to all).
  std::string real;
  if (const auto* x = message->child("x", kMucUserNs)) {
    if (const auto* item = x->child("item")) real = bareOf(item->attribute("jid"));
  }
  takeMessage(*message, archive, false, real);
}

std::vector<ChatMessage> XmppChatClient::takeCaught() {
  auto& d = *d_;
  d.catchingUp = false;
  auto caught = std::move(d.caught);
  d.caught.clear();
  // Archives are read one after the other and live messages waited meanwhile: handed in by their
  // own time, as the chat shows them.
  std::stable_sort(caught.begin(), caught.end(),
                   [](const ChatMessage& a, const ChatMessage& b) { return a.timestamp < b.timestamp; });
  for (const auto& [archive, id] : d.caughtPositions.items())
    if (id.is_string()) rememberArchivePosition(archive, id.get<std::string>());
  d.caughtPositions = sys::Json::object();
  return caught;
}

void XmppChatClient::finishCatchUp(bool reconnected) {
  auto& d = *d_;
  auto caught = takeCaught();
  {
    std::lock_guard lock(mutex_);
    d_->online = true;
    d_->reconnecting = false;
  }
  // Available now: the server hands in waiting friend requests, and the rooms take us in.
  sendPresence("", "");
  for (const auto& group : groupList()) {
    sendPresence(roomJid(group.groupId) + "/" + username(), "",
                 std::string("<x xmlns='") + kMucNs + "'><history maxstanzas='0'/></x>");
    // Who joined or left while we were away.
    membersMayHaveChanged(group.groupId);
  }
  if (reconnected) {
    deliverIncoming(std::move(caught), false);
    notify([](ChatDelegate& d) { d.didConnectionStateChanged(ConnectionState::Connected); });
    notify([](ChatDelegate& d) { d.didAutoReconnectFinishedWithError(std::nullopt); });
  } else {
    deliverIncoming(std::move(caught), true);
    bool autoFetch;
    {
      std::lock_guard lock(mutex_);
      autoFetch = d_->autoFetchBuddyList;
    }
    if (autoFetch) {
      auto buddies = buddyList();
      notify([buddies](ChatDelegate& d) { d.didUpdateBuddyList(buddies, buddies, true); });
    }
  }
  pump();
  // What came between the archive's last page and our presence was neither in that page nor pushed
  // to us (the server pushes nothing once the archive was read): one more read, handed in as live.
  d.catchingUp = true;
  readArchives(0, d.session, [this] { deliverIncoming(takeCaught(), false); });
}

// --- Messages in ---

void XmppChatClient::handleMessage(const XmlElement& stanza) {
  auto& d = *d_;
  const std::string from = stanza.attribute("from");
  const std::string me = bareJid(username());
  // An archive's answer: only the archive itself (the account, or a room we asked) may bring one.
  if (const auto* result = stanza.child("result", kMamNs)) {
    auto query = d.queries.find(result->attribute("queryid"));
    if (query == d.queries.end()) return;
    const std::string archive = query->second;
    const std::string expected = archive.empty() ? me : roomJid(archive);
    if (!(from == expected || (archive.empty() && from.empty()))) return;
    archivedMessage(archive, *result);
    return;
  }
  if (stanza.attribute("type") == "error") {
    return;
  }
  if (stanza.attribute("type") != "groupchat" && bareOf(from) == from && from.ends_with(roomsSuffix())) {
    // The room tells its occupants of a member added or removed.
    if (const auto* x = stanza.child("x", kMucUserNs); x && x->child("item") && groupWithId(localOf(from)))
      membersMayHaveChanged(localOf(from));
    return;
  }
  if (stanza.attribute("type") == "groupchat") {
    const std::string room = bareOf(from);
    auto occupants = d.occupants.find(room);
    std::string real;
    if (occupants != d.occupants.end()) {
      auto it = occupants->second.find(resourceOf(from));
      if (it != occupants->second.end()) real = it->second;
    }
    takeMessage(stanza, localOf(room), true, real);
    return;
  }
  takeMessage(stanza, "", true, "");
}

bool XmppChatClient::takeMessage(const XmlElement& message, const std::string& archive, bool live,
                                 const std::string& realSender) {
  auto& d = *d_;
  const std::string user = username();
  const std::string me = bareJid(user);
  const std::string from = message.attribute("from");
  const std::string fromBare = bareOf(from);
  const std::string type = message.attribute("type");
  const std::string serverSuffix = "@" + server_.domain;

  // A read receipt.
  if (const auto* displayed = message.child("displayed", kMarkersNs)) {
    if (type != "groupchat" && fromBare.size() > serverSuffix.size() && fromBare.ends_with(serverSuffix) && fromBare != me)
      readReceipt(localOf(fromBare), displayed->attribute("id"), live);
    return false;
  }
  const auto* payloadElement = message.child(wire::kPayloadElement, wire::kPayloadNamespace);
  if (!payloadElement) return false;
  sys::Json payload = sys::Json::parse(payloadElement->text, nullptr, false);
  if (!payload.is_object()) return false;

  // Membership news: from the back end only.
  if (payload.contains("group")) {
    if (type == "groupchat" || fromBare != std::string(wire::kServiceLocalpart) + serverSuffix) return false;
    if (live || d.catchingUp) membershipNews(payload["group"]);
    if (const auto* sid = message.child("stanza-id", kStanzaIdNs); sid && live) {
      // Recorded so the next sign-in does not read it again.
      if (sid->attribute("by") == me) rememberArchivePosition("", sid->attribute("id"));
    }
    return true;
  }

  ChatMessage incoming;
  try {
    incoming.messageId = payload.at("id").get<std::string>();
    incoming.timestamp = payload.value("time", std::int64_t{0});
    const int chatType = payload.value("chatType", 0);
    if (chatType != 0 && chatType != 1) return false;
    incoming.messageType = static_cast<ChatType>(chatType);
    const auto& bodies = payload.at("bodies");
    if (!bodies.is_array() || bodies.empty() || bodies.size() > 16) return false;
    for (const auto& b : bodies) {
      const int kind = b.at("type").get<int>();
      if (kind < static_cast<int>(BodyType::Text) || kind > static_cast<int>(BodyType::Command)) return false;
      auto body = ChatMessageBody::fromJson(b);
      body.localPath.clear();
      body.thumbnailLocalPath.clear();
      body.attachmentDownloadStatus = DownloadStatus::Pending;
      body.thumbnailDownloadStatus = DownloadStatus::Pending;
      incoming.messageBodies.push_back(std::move(body));
    }
    if (payload.contains("ext")) incoming.setExt(payload["ext"]);
  } catch (const sys::Json::exception&) {
    return false;
  }
  if (incoming.messageId.empty() || incoming.messageId.size() > 128) return false;
  const std::string stanzaId = message.attribute("id");
  if (!stanzaId.empty() && stanzaId != incoming.messageId) return false;

  // Who wrote it and in which conversation come from the addresses, never from the payload; a
  // payload that claims otherwise is dropped.
  auto claims = [&](const char* key, const std::string& truth) {
    return payload.contains(key) && !(payload[key].is_string() && payload[key].get<std::string>() == truth);
  };
  if (type == "groupchat") {
    const std::string groupId = archive;
    if (incoming.messageType != ChatType::GroupChat || fromBare != roomJid(groupId)) return false;
    if (!groupWithId(groupId)) return false;
    if (realSender.size() <= serverSuffix.size() || !realSender.ends_with(serverSuffix)) return false;
    const std::string writer = localOf(realSender);
    if (claims("from", writer) || claims("groupSenderName", writer) || claims("to", groupId) ||
        claims("conversationChatter", groupId))
      return false;
    incoming.from = groupId;
    incoming.to = groupId;
    incoming.conversationChatter = groupId;
    incoming.groupSenderName = writer;
    incoming.isOutgoing = writer == user;
  } else {
    if (type != "chat" && type != "normal" && !type.empty()) return false;
    if (incoming.messageType != ChatType::Chat) return false;
    const std::string to = bareOf(message.attribute("to"));
    if (fromBare.size() <= serverSuffix.size() || !fromBare.ends_with(serverSuffix)) return false;
    const bool mine = fromBare == me;
    // Our own message (kept by the archive): the conversation is with whom it went to.
    const std::string peer = mine ? localOf(to) : localOf(fromBare);
    if (mine && (to.size() <= serverSuffix.size() || !to.ends_with(serverSuffix))) return false;
    if (!mine && !to.empty() && to != me) return false;
    if (peer.empty() || peer == wire::kServiceLocalpart) return false;
    const std::string writer = mine ? user : peer;
    const std::string receiver = mine ? peer : user;
    if (claims("from", writer) || claims("to", receiver) || claims("conversationChatter", peer)) return false;
    incoming.from = writer;
    incoming.to = receiver;
    incoming.conversationChatter = peer;
    incoming.isOutgoing = mine;
  }
  if (incoming.timestamp <= 0) incoming.timestamp = nowMilliseconds();
  incoming.deliveryState = DeliveryState::Delivered;
  incoming.isRead = incoming.isOutgoing;
  // A room's echo of our own live message, or anything already here, is not news.
  if (live && incoming.isOutgoing) return false;

  // Where the next sign-in starts reading.
  if (const auto* sid = message.child("stanza-id", kStanzaIdNs); sid && live) {
    const std::string by = sid->attribute("by");
    const std::string key = type == "groupchat" ? archive : std::string();
    if (by == (type == "groupchat" ? roomJid(archive) : me)) rememberArchivePosition(key, sid->attribute("id"));
  }
  // While archives are read, what comes live waits for them, so the older comes first.
  if (!live || d.catchingUp) {
    d.caught.push_back(std::move(incoming));
    return true;
  }
  std::vector<ChatMessage> one;
  one.push_back(std::move(incoming));
  deliverIncoming(std::move(one), false);
  return true;
}

void XmppChatClient::deliverIncoming(std::vector<ChatMessage> messages, bool offline) {
  auto store = this->store();
  if (!store) return;
  std::vector<ChatMessagePtr> received, commands;
  std::set<std::string> seen;
  bool newConversation = false;
  for (auto& incoming : messages) {
    if (!seen.insert(incoming.messageId).second) continue;
    auto message = std::make_shared<ChatMessage>(std::move(incoming));
    if (isCommand(*message)) {
      // A command is handed over once: its id is remembered, never its content.
      if (message->isOutgoing) continue;
      const std::string key = "cmd:" + message->messageId;
      if (store->setting(key)) continue;
      store->setSetting(key, sys::Json(true));
      commands.push_back(std::move(message));
      continue;
    }
    // Written before it is announced (not queued): what the store refuses is never announced.
    if (!store->insertMessage(*message, false)) continue;
    newConversation = listConversationOf(*message, store) || newConversation;
    received.push_back(std::move(message));
  }
  afterIncoming(received, commands, offline, newConversation, true);
}

void XmppChatClient::readReceipt(const std::string& reader, const std::string& messageId, bool live) {
  auto store = this->store();
  if (!store || messageId.empty()) return;
  auto message = store->message(messageId);
  // Only the receiver of our own message may say they read it.
  if (!message || !message->isOutgoing || message->to != reader || message->messageType != ChatType::Chat) return;
  if (message->isReadAcked && !live) return;
  store->updateReadAcked(messageId, true);
  notify([receipt = ChatReadReceipt{messageId, reader}](ChatDelegate& d) { d.didReceiveHasReadResponse(receipt); });
}

void XmppChatClient::membershipNews(const sys::Json& news) {
  if (!news.is_object()) return;
  const std::string op = news.value("op", std::string());
  const std::string groupId = news.contains("groupId") && news["groupId"].is_string() ? news["groupId"].get<std::string>() : "";
  if (!validLocalpart(groupId)) return;
  auto text = [&](const char* key) {
    return news.contains(key) && news[key].is_string() ? news[key].get<std::string>() : std::string();
  };
  std::optional<ChatGroup> left;
  ChatGroup changed;
  bool added = false, updated = false;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(d_->groups.begin(), d_->groups.end(), [&](const ChatGroup& g) { return g.groupId == groupId; });
    if (op == wire::kGroupOpJoined) {
      if (it == d_->groups.end()) {
        ChatGroup group;
        group.groupId = groupId;
        d_->groups.push_back(group);
        it = d_->groups.end() - 1;
        added = true;
      }
      it->groupSubject = text("subject");
      it->owner = text("owner");
      changed = *it;
      updated = !added;
    } else if (op == wire::kGroupOpUpdated) {
      if (it == d_->groups.end()) return;
      it->groupSubject = text("subject");
      changed = *it;
      updated = true;
    } else if (op == wire::kGroupOpLeft) {
      if (it == d_->groups.end()) return;
      left = *it;
      d_->groups.erase(it);
    } else {
      return;
    }
  }
  saveGroups();
  const bool online = isConnected();
  if (left) {
    const std::string reason = text("reason");
    if (online) sendPresence(roomJid(groupId) + "/" + username(), "unavailable");
    d_->occupants.erase(roomJid(groupId));
    auto groups = groupList();
    notify([group = *left, reason, groups](ChatDelegate& d) {
      d.groupDidLeave(group, reason, std::nullopt);
      d.didUpdateGroupList(groups, std::nullopt);
    });
    return;
  }
  if (added && online) {
    sendPresence(roomJid(groupId) + "/" + username(), "", std::string("<x xmlns='") + kMucNs + "'><history maxstanzas='0'/></x>");
  }
  // The group is handed out with its members as the room has them.
  readMembers(groupId, [this, groupId, added, updated](bool) {
    if (updated) tellGroupInfo(groupId);
    if (added) {
      auto groups = groupList();
      notify([groups](ChatDelegate& d) { d.didUpdateGroupList(groups, std::nullopt); });
    }
  });
}

void XmppChatClient::readMembers(const std::string& groupId, std::function<void(bool changed)> then) {
  auto& d = *d_;
  if (!d.linkUp) return then(false);
  auto found = std::make_shared<std::set<std::string>>();
  auto take = [this, found](const XmlElement* answer) {
    const auto* query = answer ? answer->child("query", kMucAdminNs) : nullptr;
    if (!query) return false;
    const std::string suffix = "@" + server_.domain;
    for (const auto& item : query->children) {
      const std::string jid = bareOf(item.attribute("jid"));
      const std::string user = localOf(jid);
      if (item.name != "item" || !jid.ends_with(suffix) || jid.size() != user.size() + suffix.size()) continue;
      if (validLocalpart(user) && user != wire::kServiceLocalpart) found->insert(user);
    }
    return true;
  };
  const std::string room = roomJid(groupId);
  auto ask = [room](const char* affiliation) {
    return std::string("<query xmlns='") + kMucAdminNs + "'><item affiliation='" + affiliation + "'/></query>";
  };
  sendIq(room, "get", ask("owner"), [this, room, groupId, ask, take, found, then](const XmlElement* owners) {
    if (!take(owners)) return then(false);
    sendIq(room, "get", ask("member"), [this, groupId, take, found, then](const XmlElement* members) {
      if (!take(members)) return then(false);
      const std::vector<std::string> list(found->begin(), found->end());
      bool changed = false;
      {
        std::lock_guard lock(mutex_);
        for (auto& group : d_->groups) {
          if (group.groupId != groupId || group.members == list) continue;
          group.members = list;
          changed = true;
        }
      }
      if (changed) saveGroups();
      then(changed);
    });
  });
}

void XmppChatClient::membersMayHaveChanged(const std::string& groupId) {
  readMembers(groupId, [this, groupId](bool changed) {
    if (changed) tellGroupInfo(groupId);
  });
}

void XmppChatClient::tellGroupInfo(const std::string& groupId) {
  auto group = groupWithId(groupId);
  if (group) notify([told = *group](ChatDelegate& d) { d.groupDidUpdateInfo(told, std::nullopt); });
}

void XmppChatClient::saveGroups() {
  auto store = this->store();
  if (!store) return;
  sys::Json list = sys::Json::array();
  {
    std::lock_guard lock(mutex_);
    for (const auto& g : d_->groups)
      list.push_back({{"groupId", g.groupId}, {"subject", g.groupSubject}, {"owner", g.owner}, {"members", g.members}});
  }
  store->setSetting(kGroupsKey, list);
}

// --- Presence: rooms and friends ---

void XmppChatClient::handlePresence(const XmlElement& presence) {
  auto& d = *d_;
  const std::string from = presence.attribute("from");
  const std::string fromBare = bareOf(from);
  const std::string type = presence.attribute("type");
  if (fromBare.ends_with(roomsSuffix())) {
    const std::string groupId = localOf(fromBare);
    if (type == "error") {
      // The room refuses us: we are no member (any more), or it is gone.
      auto group = groupWithId(groupId);
      if (!group) return;
      {
        std::lock_guard lock(mutex_);
        std::erase_if(d_->groups, [&](const ChatGroup& g) { return g.groupId == groupId; });
      }
      saveGroups();
      auto groups = groupList();
      notify([group = *group, groups](ChatDelegate& d) {
        d.groupDidLeave(group, wire::kLeftRemoved, std::nullopt);
        d.didUpdateGroupList(groups, std::nullopt);
      });
      return;
    }
    const std::string nick = resourceOf(from);
    const auto* x = presence.child("x", kMucUserNs);
    if (const auto* item = x ? x->child("item") : nullptr) {
      // An occupant (coming, going or removed) whose affiliation is news to us: the room's members
      // are read again.
      const std::string real = bareOf(item->attribute("jid"));
      const std::string affiliation = item->attribute("affiliation");
      const std::string user = real.ends_with("@" + server_.domain) ? localOf(real) : std::string();
      if (auto group = groupWithId(groupId); group && !user.empty() && user != wire::kServiceLocalpart) {
        const bool belongs = affiliation == "owner" || affiliation == "admin" || affiliation == "member";
        const bool listed = std::find(group->members.begin(), group->members.end(), user) != group->members.end();
        if (belongs != listed) membersMayHaveChanged(groupId);
      }
    }
    if (type == "unavailable") {
      d.occupants[fromBare].erase(nick);
      return;
    }
    if (x) {
      if (const auto* item = x->child("item")) {
        const std::string real = bareOf(item->attribute("jid"));
        if (!real.empty()) d.occupants[fromBare][nick] = real;
      }
      bool self = false;
      for (const auto& status : x->children) self = self || (status.name == "status" && status.attribute("code") == "110");
      // In the room now: what it got between our last read and our joining is read from its
      // archive (unless a sign-in's reading is under way, which reads every room anyway).
      if (self && !d.catchingUp && groupWithId(groupId)) {
        const std::string after = d.archivePositions.contains(groupId) && d.archivePositions[groupId].is_string()
                                      ? d.archivePositions[groupId].get<std::string>()
                                      : "";
        d.catchingUp = true;
        queryArchive(groupId, after, [this] { deliverIncoming(takeCaught(), false); });
      }
    }
    return;
  }
  const std::string serverSuffix = "@" + server_.domain;
  if (!fromBare.ends_with(serverSuffix) || fromBare == bareJid(username())) return;
  const std::string other = localOf(fromBare);
  if (!validLocalpart(other)) return;
  const auto known = d.roster.find(other);
  const std::string subscription = known == d.roster.end() ? "none" : known->second.first;
  const bool asked = known != d.roster.end() && known->second.second;
  if (type == "subscribe") {
    // Someone we asked first answers with a request of their own: that is their yes.
    if (asked || subscription == "to" || subscription == "both") {
      rememberAsked(store().get(), other, false);
      sendPresence(fromBare, "subscribed");
      if (subscription != "both") notify([other](ChatDelegate& d) { d.didAcceptedByBuddy(other); });
      return;
    }
    std::string words, requestId;
    if (const auto* status = presence.child("status")) words = status->text;
    if (const auto* p = presence.child(wire::kPayloadElement, wire::kPayloadNamespace)) {
      auto json = sys::Json::parse(p->text, nullptr, false);
      if (json.is_object() && json.contains("requestId") && json["requestId"].is_string())
        requestId = json["requestId"].get<std::string>();
    }
    if (requestId.empty()) requestId = sha256Hex(other + "\n" + words).substr(0, 32);
    notify([other, words, requestId](ChatDelegate& d) { d.didReceiveBuddyRequest(other, words, requestId); });
    return;
  }
  if (type == "unsubscribed") {
    if (asked && subscription != "both" && subscription != "to") {
      rememberAsked(store().get(), other, false);
      notify([other](ChatDelegate& d) { d.didRejectedByBuddy(other); });
    }
    return;
  }
}

void XmppChatClient::rosterItem(const XmlElement& item, bool announce) {
  auto& d = *d_;
  const std::string jid = item.attribute("jid");
  const std::string other = localOf(jid);
  if (item.name != "item" || bareOf(jid) != jid || !jid.ends_with("@" + server_.domain) || !validLocalpart(other)) return;
  const std::string subscription = item.attribute("subscription").empty() ? "none" : item.attribute("subscription");
  const bool wasBuddy = d.roster.count(other) && d.roster[other].first == "both";
  if (subscription == "remove") {
    d.roster.erase(other);
  } else {
    d.roster[other] = {subscription, item.attribute("ask") == "subscribe"};
    // The server has our request: its answer is awaited, at the next sign-in too.
    if (d.roster[other].second) rememberAsked(store().get(), other, true);
  }
  const bool isBuddy = d.roster.count(other) && d.roster[other].first == "both";
  if (!announce || wasBuddy == isBuddy) return;
  auto buddies = buddyList();
  notify([buddies, other, isBuddy](ChatDelegate& d) { d.didUpdateBuddyList(buddies, {other}, isBuddy); });
  if (!isBuddy) notify([other](ChatDelegate& d) { d.didRemovedByBuddy(other); });
}

std::vector<std::string> XmppChatClient::buddyList() {
  std::vector<std::string> buddies;
  if (!isLoggedIn()) return buddies;
  for (const auto& [other, entry] : d_->roster)
    if (entry.first == "both") buddies.push_back(other);
  return buddies;
}

std::optional<sys::Error> XmppChatClient::addBuddy(const std::string& username, const std::string& message) {
  if (!isLoggedIn()) return notLoggedIn();
  if (!validLocalpart(username) || username == this->username())
    return chatError(chat_error::kInvalidArgument, "无法添加该好友");
  const std::string requestId = randomId();
  sys::mainQueue().async([weak = weak_from_this(), username, message, requestId] {
    auto self = weak.lock();
    if (!self) return;
    self->d_->roster[username].second = true;
    self->sendPresence(self->bareJid(username), "subscribe",
                       "<status>" + xmlEscape(message) + "</status><" + wire::kPayloadElement + " xmlns='" +
                           wire::kPayloadNamespace + "'>" + xmlEscape(sys::Json{{"requestId", requestId}}.dump()) +
                           "</" + wire::kPayloadElement + ">");
  });
  return std::nullopt;
}

std::optional<sys::Error> XmppChatClient::acceptBuddyRequest(const std::string& username) {
  if (!isLoggedIn()) return notLoggedIn();
  if (!validLocalpart(username)) return chatError(chat_error::kInvalidArgument, "无效的用户");
  sys::mainQueue().async([weak = weak_from_this(), username] {
    auto self = weak.lock();
    if (!self) return;
    self->sendPresence(self->bareJid(username), "subscribed");
    self->d_->roster[username].second = true;
    self->sendPresence(self->bareJid(username), "subscribe");
    self->notify([username](ChatDelegate& d) { d.didAcceptBuddySucceed(username); });
  });
  return std::nullopt;
}

std::optional<sys::Error> XmppChatClient::rejectBuddyRequest(const std::string& username, const std::string&) {
  if (!isLoggedIn()) return notLoggedIn();
  if (!validLocalpart(username)) return chatError(chat_error::kInvalidArgument, "无效的用户");
  sys::mainQueue().async([weak = weak_from_this(), username] {
    if (auto self = weak.lock()) self->sendPresence(self->bareJid(username), "unsubscribed");
  });
  return std::nullopt;
}

std::optional<sys::Error> XmppChatClient::removeBuddy(const std::string& username, bool) {
  if (!isLoggedIn()) return notLoggedIn();
  if (!validLocalpart(username)) return chatError(chat_error::kInvalidArgument, "无效的用户");
  sys::mainQueue().async([weak = weak_from_this(), username] {
    auto self = weak.lock();
    if (!self) return;
    rememberAsked(self->store().get(), username, false);
    self->sendIq("", "set",
                 std::string("<query xmlns='") + kRosterNs + "'><item jid='" + xmlEscape(self->bareJid(username)) +
                     "' subscription='remove'/></query>",
                 [](const XmlElement*) {});
  });
  return std::nullopt;
}

// --- Conversations ---

// --- Messages out ---

std::optional<sys::Error> XmppChatClient::submit(const ChatMessagePtr& message, bool resend,
                                                 std::shared_ptr<PendingSend> pending) {
  const SendSession session = sendSession();
  const bool loggedIn = session.loggedIn;
  const std::shared_ptr<ChatStore> store = session.store;
  const std::string user = session.user;
  chat_kit::stampOutgoing(*message, resend);
  if (!loggedIn) {
    message->deliveryState = DeliveryState::Failed;
    return notLoggedIn();
  }
  message->from = user;
  if (message->messageType == ChatType::GroupChat) message->groupSenderName = user;
  if (!validLocalpart(message->to) || message->messageBodies.empty() || message->messageBodies.size() > 16) {
    message->deliveryState = DeliveryState::Failed;
    return chatError(chat_error::kInvalidArgument, "消息缺少接收人或内容");
  }
  if (message->messageType == ChatType::GroupChat && !groupWithId(message->to)) {
    message->deliveryState = DeliveryState::Failed;
    return chatError(chat_error::kGroupNotFound, "不在该群组中");
  }
  message->deliveryState = DeliveryState::Delivering;

  auto out = std::make_shared<Outgoing>();
  out->message = message;
  // The files that go to the upload service: the picture as JPEG at its quality with its thumbnail,
  // a film with its first frame as its still, a voice or file as it is.
  const fs::path files = userFolder() / "files";
  std::error_code ignored;
  std::optional<sys::Error> fileError;
  for (std::size_t i = 0; i < message->messageBodies.size(); ++i) {
    auto& body = message->messageBodies[i];
    if (!body.hasAttachment() || !body.remotePath.empty()) continue;
    fs::create_directories(files, ignored);
    if (!fs::is_regular_file(body.localPath, ignored)) {
      fileError = chatError(chat_error::kFileNotFound, "无法读取附件");
      break;
    }
    fs::path sent = body.localPath;
    if (body.type == BodyType::Image) {
      const fs::path jpeg = files / (randomId() + ".jpg");
      const auto made = attachment_files::writeJpeg(body.localPath, body.compressionQuality, jpeg);
      if (made == attachment_files::Made::Done) sent = jpeg;
      attachment_files::readImageSize(body);
      const fs::path thumbnail = files / (randomId() + ".png");
      if (attachment_files::writeThumbnail(body.localPath, thumbnail) == attachment_files::Made::Done) {
        body.thumbnailLocalPath = thumbnail.string();
        body.thumbnailDownloadStatus = DownloadStatus::Succeeded;
        out->uploads.push_back({i, true, thumbnail});
      }
    } else if (body.type == BodyType::Video) {
      const fs::path still = files / (randomId() + ".png");
      if (attachment_files::writeFilmStill(body.localPath, still) == attachment_files::Made::Done) {
        body.thumbnailLocalPath = still.string();
        body.thumbnailDownloadStatus = DownloadStatus::Succeeded;
        out->uploads.push_back({i, true, still});
      }
    }
    body.fileLength = static_cast<std::int64_t>(fs::file_size(sent, ignored));
    body.attachmentDownloadStatus = DownloadStatus::Succeeded;
    out->uploads.push_back({i, false, sent});
  }
  // The payload without its attachments' addresses must fit already.
  sys::Json bodies = sys::Json::array();
  for (const auto& body : message->messageBodies) bodies.push_back(wireBody(body));
  const std::size_t size = bodies.dump().size() + message->ext().dump().size();
  if (!fileError && size > kMaxPayloadBytes) fileError = chatError(chat_error::kInvalidArgument, "消息太长，无法发送");

  if (!isCommand(*message)) {
    if (fileError) message->deliveryState = DeliveryState::Failed;
    store->queueMessage(*message);
    if (listConversationOf(*message, store)) announceConversationList();
  }
  if (fileError) {
    message->deliveryState = DeliveryState::Failed;
    return fileError;
  }
  out->wire = *message;
  sys::MainLoop::shared().beginActivity("chat send");
  sys::mainQueue().async([weak = weak_from_this(), out, pending] {
    auto self = weak.lock();
    if (!self) return sys::MainLoop::shared().endActivity("chat send");
    self->d_->pending[out->wire.messageId] = pending;
    self->d_->line.push_back(out);
    self->watchSend(out->wire.messageId);
    self->pump();
  });
  return std::nullopt;
}

void XmppChatClient::pump() {
  auto& d = *d_;
  if (!isConnected()) return;
  // Each message and the ping after it go to the link together: the worker wakes once for them.
  std::vector<std::string> outbox;
  struct Handing {
    State& d;
    std::vector<std::string>& outbox;
    bool outermost;
    ~Handing() {
      if (!outermost) return;
      d.outbox = nullptr;
      if (d.link) d.link->send(std::move(outbox));
    }
  } handing{d, outbox, d.outbox == nullptr};
  if (handing.outermost) d.outbox = &outbox;
  while (!d.line.empty()) {
    auto out = d.line.front();
    if (!out->uploads.empty()) {
      if (!out->uploading) upload(out);
      return;
    }
    d.line.pop_front();
    auto& m = out->wire;
    if (out->stanza.empty()) {
      sys::Json bodies = sys::Json::array();
      for (const auto& body : m.messageBodies) bodies.push_back(wireBody(body));
      const sys::Json payload{{"id", m.messageId},
                              {"time", m.timestamp},
                              {"chatType", static_cast<int>(m.messageType)},
                              {"bodies", bodies},
                              {"ext", m.ext()}};
      const bool group = m.messageType == ChatType::GroupChat;
      std::string xml = std::string("<message type='") + (group ? "groupchat" : "chat") + "' to='" +
                        xmlEscape(group ? roomJid(m.to) : bareJid(m.to)) + "' id='" + xmlEscape(m.messageId) + "'>";
      xml += "<body>" + xmlEscape(plainBody(m)) + "</body>";
      xml += std::string("<") + wire::kPayloadElement + " xmlns='" + wire::kPayloadNamespace + "'>" +
             xmlEscape(payload.dump()) + "</" + wire::kPayloadElement + ">";
      xml += std::string("<origin-id xmlns='") + kStanzaIdNs + "' id='" + xmlEscape(m.messageId) + "'/>";
      if (!group && !isCommand(m)) xml += std::string("<markable xmlns='") + kMarkersNs + "'/>";
      xml += "<store xmlns='urn:xmpp:hints'/></message>";
      out->stanza = std::move(xml);
    }
    send(out->stanza);
    d.unconfirmed[m.messageId] = out;
    d.unconfirmedOrder.push_back(m.messageId);
    // The server answers a ping only after everything sent before it: then it has the message.
    const std::string id = m.messageId;
    sendIq(server_.domain, "get", "<ping xmlns='urn:xmpp:ping'/>", [this, id](const XmlElement* answer) {
      auto& d = *d_;
      if (!answer) return;  // the connection ended: the message goes out again after the next sign-in
      if (!d.unconfirmed.erase(id)) return;
      std::erase(d.unconfirmedOrder, id);
      sendSettled(id, std::nullopt);
    });
  }
}

void XmppChatClient::watchSend(const std::string& messageId) {
  double patience;
  {
    std::lock_guard lock(mutex_);
    patience = d_->sendPatience;
  }
  sys::MainLoop::shared().postDelayed(patience, [weak = weak_from_this(), messageId] {
    auto self = weak.lock();
    if (!self || !self->d_->pending.count(messageId)) return;
    // Connected, it is on its way (a large file still uploading): looked at again later.
    if (self->isConnected()) return self->watchSend(messageId);
    auto& d = *self->d_;
    std::erase_if(d.line, [&](const std::shared_ptr<Outgoing>& out) { return out->wire.messageId == messageId; });
    d.unconfirmed.erase(messageId);
    std::erase(d.unconfirmedOrder, messageId);
    self->sendSettled(messageId, chatError(chat_error::kSendTimedOut, "网络不可用，消息未能发出"));
  });
}

void XmppChatClient::upload(const std::shared_ptr<Outgoing>& out) {
  auto& d = *d_;
  out->uploading = true;
  const UploadJob job = out->uploads.front();
  std::error_code ignored;
  const auto size = fs::file_size(job.file, ignored);
  const std::string type = contentTypeOf(job.file);
  const std::string name = randomId() + safeExtension(job.file.filename().string());
  const std::string uploadDomain = std::string("upload.") + server_.domain;
  const std::uint64_t session = d.session;
  auto failed = [this, out](const std::string& why) {
    auto& d = *d_;
    std::erase(d.line, out);
    if (auto store = this->store()) store->updateDelivery(out->wire.messageId, DeliveryState::Failed);
    sendSettled(out->wire.messageId, chatError(chat_error::kSendFailed, why));
    pump();
  };
  sendIq(uploadDomain, "get",
         std::string("<request xmlns='") + kUploadNs + "' filename='" + xmlEscape(name) + "' size='" +
             std::to_string(size) + "' content-type='" + xmlEscape(type) + "'/>",
         [this, out, job, type, session, failed](const XmlElement* answer) {
           auto& d = *d_;
           if (session != d.session || !out->uploading) return;
           if (!answer) {
             // Refused, or the connection ended (then it starts again after the next sign-in).
             if (d.linkUp) failed("附件上传被拒绝");
             else out->uploading = false;
             return;
           }
           const auto* slot = answer->child("slot", kUploadNs);
           const auto* put = slot ? slot->child("put") : nullptr;
           const auto* get = slot ? slot->child("get") : nullptr;
           if (!put || !get || put->attribute("url").empty() || get->attribute("url").empty())
             return failed("附件上传被拒绝");
           std::ifstream in(job.file, std::ios::binary);
           std::ostringstream bytes;
           bytes << in.rdbuf();
           if (!in) return failed("无法读取附件");
           if (!d.http) d.http = std::make_shared<net::HttpEngine>();
           auto operation = d.http->operationWithURL(put->attribute("url"), {}, "PUT");
           operation->setBody(bytes.str());
           operation->setHeader("Content-Type", type);
           for (const auto& header : put->children) {
             if (header.name != "header") continue;
             const std::string headerName = header.attribute("name");
             if (headerName == "Authorization" || headerName == "Cookie" || headerName == "Expires")
               operation->setHeader(headerName, header.text);
           }
           const std::string getUrl = get->attribute("url");
           operation->onCompletion = [this, out, job, getUrl, session](const net::HttpResponse&) {
             if (session != d_->session && !isLoggedIn()) return;
             auto& body = out->wire.messageBodies[job.body];
             (job.thumbnail ? body.thumbnailRemotePath : body.remotePath) = getUrl;
             auto& mine = out->message->messageBodies[job.body];
             (job.thumbnail ? mine.thumbnailRemotePath : mine.remotePath) = getUrl;
             if (auto store = this->store()) store->updateBodies(out->wire.messageId, out->message->messageBodies);
             out->uploads.erase(out->uploads.begin());
             out->uploading = false;
             pump();
           };
           operation->onError = [failed](const sys::Error& error) {
             sys::debugLog("chat: an upload failed: " + error.localizedDescription() + " (" + std::to_string(error.code) + ")");
             failed("附件上传失败");
           };
           d.http->enqueue(operation);
         });
}

void XmppChatClient::sendSettled(const std::string& messageId, const std::optional<sys::Error>& error) {
  auto& d = *d_;
  auto it = d.pending.find(messageId);
  if (it == d.pending.end()) return;
  auto pending = std::move(it->second);
  d.pending.erase(it);
  sys::MainLoop::shared().endActivity("chat send");
  const DeliveryState state = error ? DeliveryState::Failed : DeliveryState::Delivered;
  if (auto store = this->store()) store->queueDelivery(messageId, state);
  if (!pending) return;
  if (pending->sync) {
    pending->outcome.set_value(error);
    return;
  }
  pending->message->deliveryState = state;
  if (pending->completion) pending->completion(pending->message, error);
  notify([message = pending->message, error](ChatDelegate& d) { d.didSendMessage(message, error); });
}

void XmppChatClient::syncSendTimedOut(const ChatMessagePtr& message) {
  // Told it failed, the caller may well send it again: one still waiting for the server does not
  // go any more.
  sys::mainQueue().async([weak = weak_from_this(), id = message->messageId] {
    auto self = weak.lock();
    if (!self) return;
    auto& line = self->d_->line;
    if (std::erase_if(line, [&](const std::shared_ptr<Outgoing>& out) { return out->wire.messageId == id; }) > 0)
      self->sendSettled(id, chatError(chat_error::kSendTimedOut, "消息发送超时"));
  });
}

void XmppChatClient::sendReadAckForMessage(const ChatMessagePtr& message) {
  if (!message || message->isOutgoing || message->isReadAcked) return;
  auto store = this->store();
  if (!store || !isLoggedIn()) return;
  message->isReadAcked = true;
  store->updateReadAcked(message->messageId, true);
  // Receipts exist for one-to-one chats only.
  if (message->messageType != ChatType::Chat || !validLocalpart(message->from)) return;
  const std::string xml = "<message to='" + xmlEscape(bareJid(message->from)) + "' id='" + randomId() +
                          "'><displayed xmlns='" + kMarkersNs + "' id='" + xmlEscape(message->messageId) +
                          "'/><store xmlns='urn:xmpp:hints'/></message>";
  sys::mainQueue().async([weak = weak_from_this(), xml] {
    if (auto self = weak.lock()) self->send(xml);
  });
}

// --- Attachments in ---

bool XmppChatClient::fetchAllowed(const std::string& url) const {
  // Only files on our own server are fetched, whatever address a payload names.
  for (const std::string scheme : {"http://", "https://"}) {
    const std::string prefix = scheme + server_.host;
    if (url.rfind(prefix, 0) == 0 && url.size() > prefix.size() && (url[prefix.size()] == ':' || url[prefix.size()] == '/'))
      return true;
  }
  return false;
}

void XmppChatClient::download(const ChatMessagePtr& message, ChatMessageBody& body, bool thumbnail, FetchFinish finish) {
  const std::string remote = thumbnail ? body.thumbnailRemotePath : body.remotePath;
  if (!fetchAllowed(remote)) return finish(chatError(chat_error::kFileNotFound, "服务器上找不到该附件"));
  (thumbnail ? body.thumbnailDownloadStatus : body.attachmentDownloadStatus) = DownloadStatus::Downloading;
  const fs::path target = userFolder() / "files" /
                          (randomId() + (thumbnail ? std::string(".png") : safeExtension(remote.substr(remote.rfind('/') + 1))));
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  sys::mainQueue().async([weak = weak_from_this(), message, thumbnail, remote, target, finish] {
    auto self = weak.lock();
    if (!self) return;
    auto& d = *self->d_;
    if (!d.http) d.http = std::make_shared<net::HttpEngine>();
    auto operation = d.http->operationWithURL(remote);
    operation->setDownloadFile(target);
    auto settle = [weak, message, thumbnail, target, finish](bool ok) {
      if (auto self = weak.lock()) self->downloadEnded(message, thumbnail, ok, target, finish);
    };
    operation->onCompletion = [settle](const net::HttpResponse&) { settle(true); };
    operation->onError = [settle](const sys::Error&) { settle(false); };
    d.http->enqueue(operation);
  });
}

// --- Groups ---

void XmppChatClient::asyncFetchMyGroupsList(GroupsCompletion completion) {
  if (!isLoggedIn()) {
    sys::mainQueue().async([completion] {
      if (completion) completion({}, notLoggedIn());
    });
    return;
  }
  // The back end keeps us told of every group we join or leave: the kit's list is the list. Their
  // members are read from the rooms again (while connected), then the list is handed over.
  sys::mainQueue().async([weak = weak_from_this(), completion] {
    auto self = weak.lock();
    if (!self) return;
    auto answer = [weak, completion] {
      auto self = weak.lock();
      if (!self) return;
      auto groups = self->groupList();
      if (completion) completion(groups, std::nullopt);
      self->notify([groups](ChatDelegate& d) { d.didUpdateGroupList(groups, std::nullopt); });
    };
    const auto groups = self->groupList();
    auto waiting = std::make_shared<std::size_t>(groups.size());
    if (groups.empty()) return answer();
    for (const auto& group : groups) {
      self->readMembers(group.groupId, [waiting, answer](bool) {
        if (--*waiting == 0) answer();
      });
    }
  });
}


}  // namespace kits
