// The XMPP messaging kit between two clients on one Prosody server on loopback:
// - a message's round trip (sent by one kit, stored and announced by the other), 100 in a row;
// - a burst of 1,000 messages sent at once, until the other kit has stored and announced them all;
// each against two bare connections of the same library on one thread doing the same hop: the same
// message stanza and the ping after it that tells the sender the server has it, on sockets with the
// kit's options; the bare side keeps no store and has no main loop. The median of five rounds'
// ratios is reported;
// - the processor time a round trip takes on each side, in this process and in the server (while
//   the bare side runs, this process also does what the kits still have in hand);
// - the memory a signed-in kit takes with 10,000 messages in its store.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strophe.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "kits/ChatConversation.h"
#include "kits/ChatDelegate.h"
#include "kits/ChatStore.h"
#include "kits/ChatWire.h"
#include "kits/KitIds.h"
#include "kits/XmppChatClient.h"
#include "support/Ratio.h"
#include "support/core/RunUntil.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "tools/messaging/ProsodyServer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRoundTrips = 100;
constexpr int kBurst = 1000;
constexpr int kStored = 10000;

messaging::ProsodyServer* gServer = nullptr;

struct Counter : kits::ChatDelegate {
  int received = 0;
  int sent = 0;
  void didReceiveMessage(const kits::ChatMessagePtr&) override { ++received; }
  void didSendMessage(const kits::ChatMessagePtr&, const std::optional<sys::Error>&) override { ++sent; }
};

struct KitPair {
  std::shared_ptr<kits::XmppChatClient> a, b;
  std::shared_ptr<Counter> aEvents = std::make_shared<Counter>(), bEvents = std::make_shared<Counter>();
  std::string bob;
};

std::shared_ptr<kits::XmppChatClient> signedIn(const std::string& user, const std::shared_ptr<Counter>& events) {
  auto kit = kits::XmppChatClient::create({gServer->host(), gServer->clientPort(), gServer->domain(), {}});
  kit->registerSDKWithAppKey("vavo#parents", "", sys::Json::object());
  kit->addDelegate(events);
  bool done = false;
  kit->asyncLogin(user, "pw-" + user, [&](const auto&, const std::optional<sys::Error>& error) {
    if (error) std::fprintf(stderr, "login of %s failed: %s\n", user.c_str(), error->localizedDescription().c_str());
    done = true;
  });
  test::runUntil([&] { return done && kit->isConnected(); }, 120);
  return kit;
}

KitPair* gKits = nullptr;

void kitRoundTrips() {
  auto& k = *gKits;
  for (int i = 0; i < kRoundTrips; ++i) {
    const int before = k.bEvents->received;
    k.a->asyncSendMessage(std::make_shared<kits::ChatMessage>(k.bob, kits::ChatMessageBody::makeText("ping " + std::to_string(i))));
    test::runUntil([&] { return k.bEvents->received > before; }, 120);
  }
}

void kitBurst() {
  auto& k = *gKits;
  const int before = k.bEvents->received, sentBefore = k.aEvents->sent;
  for (int i = 0; i < kBurst; ++i)
    k.a->asyncSendMessage(std::make_shared<kits::ChatMessage>(k.bob, kits::ChatMessageBody::makeText("burst " + std::to_string(i))));
  test::runUntil([&] { return k.bEvents->received - before >= kBurst && k.aEvents->sent - sentBefore >= kBurst; }, 600);
  if (k.bEvents->received - before < kBurst) std::fprintf(stderr, "kit burst: only %d arrived\n", k.bEvents->received - before);
}

// --- Two bare connections of the library on one context ---

struct Bare {
  xmpp_ctx_t* ctx = nullptr;
  xmpp_conn_t* from = nullptr;
  xmpp_conn_t* to = nullptr;
  int online = 0;
  int received = 0;
  int confirmed = 0;  // pings answered on the sending connection
  std::string toJid;
};
Bare gBare;

int bareMessage(xmpp_conn_t*, xmpp_stanza_t*, void*) {
  ++gBare.received;
  return 1;
}

int barePong(xmpp_conn_t*, xmpp_stanza_t*, void*) {
  ++gBare.confirmed;
  return 1;
}

void bareChanged(xmpp_conn_t*, xmpp_conn_event_t event, int, xmpp_stream_error_t*, void*) {
  if (event == XMPP_CONN_CONNECT) ++gBare.online;
}

// The kit's socket options: keepalive and no Nagle delay (else the ping waits for the message's ack).
int bareSocketOptions(xmpp_conn_t* conn, void* sock) {
  const int on = 1;
  setsockopt(*static_cast<int*>(sock), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return xmpp_sockopt_cb_keepalive(conn, sock);
}

xmpp_conn_t* bareConnect(const std::string& user) {
  xmpp_conn_t* conn = xmpp_conn_new(gBare.ctx);
  xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_DISABLE_SM);
  xmpp_conn_set_sockopt_callback(conn, bareSocketOptions);
  const std::string jid = user + "@" + gServer->domain() + "/vavo";
  xmpp_conn_set_jid(conn, jid.c_str());
  const std::string secret = "pw-" + user;
  xmpp_conn_set_pass(conn, secret.c_str());
  xmpp_connect_client(conn, gServer->host().c_str(), static_cast<unsigned short>(gServer->clientPort()), bareChanged, nullptr);
  return conn;
}

// The stanza the kit sends for a text, built the same way.
std::string bareStanza(int i) {
  const std::string id = kits::randomId();
  const sys::Json payload{{"id", id},
                          {"time", 1},
                          {"chatType", 0},
                          {"bodies", {{{"type", 1}, {"text", "bare " + std::to_string(i)}}}},
                          {"ext", sys::Json::object()}};
  std::string text = payload.dump();
  std::string escaped;
  for (char c : text) escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
  return "<message type='chat' to='" + gBare.toJid + "' id='" + id + "'><body>bare</body><vavo xmlns='" +
         kits::wire::kPayloadNamespace + "'>" + escaped + "</vavo><origin-id xmlns='urn:xmpp:sid:0' id='" + id +
         "'/><markable xmlns='urn:xmpp:chat-markers:0'/><store xmlns='urn:xmpp:hints'/></message>";
}

void bareSend(int i) {
  xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(gBare.ctx, bareStanza(i).c_str());
  xmpp_send(gBare.from, stanza);
  xmpp_stanza_release(stanza);
  // As the kit does: the server answers a ping only after the message before it, so then it has it.
  xmpp_stanza_t* ping = xmpp_stanza_new_from_string(
      gBare.ctx, ("<iq type='get' id='p" + std::to_string(i) + "' to='" + gServer->domain() + "'><ping xmlns='urn:xmpp:ping'/></iq>").c_str());
  xmpp_send(gBare.from, ping);
  xmpp_stanza_release(ping);
}

void bareRoundTrips() {
  for (int i = 0; i < kRoundTrips; ++i) {
    const int before = gBare.received;
    bareSend(i);
    while (gBare.received <= before) xmpp_run_once(gBare.ctx, 1);
  }
}

void bareBurst() {
  const int before = gBare.received, confirmedBefore = gBare.confirmed;
  for (int i = 0; i < kBurst; ++i) bareSend(i);
  while (gBare.received - before < kBurst || gBare.confirmed - confirmedBefore < kBurst) xmpp_run_once(gBare.ctx, 1);
}

// The processor time a process has had, read from /proc (the server's too), in seconds.
double processSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto name = text.rfind(')');
  if (name == std::string::npos) return 0;
  std::istringstream fields(text.substr(name + 2));
  std::string field;
  double ticks = 0;
  // After the name: state is field 3, user time 14 and system time 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What the round trips of each side cost the processor: this process's threads and the server's.
struct TripCost {
  double self = 0, server = 0;
  int trips = 0;
};
TripCost gKitCost, gBareCost;

void costed(TripCost& cost, void (*trips)()) {
  const double self = processSeconds(getpid()), server = processSeconds(gServer->pid());
  trips();
  cost.self += processSeconds(getpid()) - self;
  cost.server += processSeconds(gServer->pid()) - server;
  cost.trips += kRoundTrips;
}

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("vavo-bench-xmpp-" + std::to_string(getpid()));
  fs::create_directories(root);
  messaging::ProsodyOptions options;
  options.folder = root / "server";
  std::string error;
  auto server = messaging::ProsodyServer::start(options, &error);
  if (!server) {
    std::fprintf(stderr, "the messaging server did not start: %s\n", error.c_str());
    return 1;
  }
  gServer = server.get();
  for (const char* user : {"alice", "bob", "rawa", "rawb", "keeper"}) {
    if (!server->registerAccount(user, std::string("pw-") + user, &error)) {
      std::fprintf(stderr, "no account %s: %s\n", user, error.c_str());
      return 1;
    }
  }
  sys::MainLoop::shared().bindToCurrentThread();
  sys::Sandbox::setUp(root / "sandbox", root / "resources");

  KitPair kits;
  kits.bob = "bob";
  kits.a = signedIn("alice", kits.aEvents);
  kits.b = signedIn("bob", kits.bEvents);
  gKits = &kits;

  xmpp_initialize();
  gBare.ctx = xmpp_ctx_new(nullptr, nullptr);
  gBare.toJid = "rawb@" + server->domain();
  gBare.from = bareConnect("rawa");
  gBare.to = bareConnect("rawb");
  xmpp_handler_add(gBare.to, bareMessage, nullptr, "message", nullptr, nullptr);
  xmpp_handler_add(gBare.from, barePong, nullptr, "iq", "result", nullptr);
  while (gBare.online < 2) xmpp_run_once(gBare.ctx, 1);
  xmpp_stanza_t* presence = xmpp_stanza_new_from_string(gBare.ctx, "<presence/>");
  xmpp_send(gBare.to, presence);
  xmpp_stanza_release(presence);

  // Two signed-in kits with nothing to do: what their workers and the main loop burn.
  {
    constexpr double kIdleSeconds = 3;
    const double cpuBefore = processorSeconds();
    test::runUntil([] { return false; }, kIdleSeconds);
    std::printf("xmpp: two connected kits idle for %.0f s: %.1f ms of processor time a second\n", kIdleSeconds,
                (processorSeconds() - cpuBefore) / kIdleSeconds * 1e3);
  }

  kitRoundTrips();  // warm both sides
  bareRoundTrips();
  std::printf("xmpp: kit = stored, sent with a ping, 'sent' on its answer, stored and announced by the other kit "
              "on the main loop; bare = the same message and ping on two bare connections, one thread, no store\n");
  bench::medianRoundRatio(
      "xmpp: 100 round trips of a message (until the other side has it), kit vs bare",
      [] { costed(gKitCost, kitRoundTrips); }, [] { costed(gBareCost, bareRoundTrips); }, 1.2, 5);
  std::printf("xmpp: processor time a round trip: kit %.2f ms in this process and %.2f ms in the server; bare %.2f "
              "ms and %.2f ms\n",
              gKitCost.self / gKitCost.trips * 1e3, gKitCost.server / gKitCost.trips * 1e3,
              gBareCost.self / gBareCost.trips * 1e3, gBareCost.server / gBareCost.trips * 1e3);
  bench::medianRoundRatio("xmpp: a burst of 1,000 messages (until all arrived and all answered), kit vs bare", kitBurst,
                          bareBurst, 1.2, 5);

  // A kit whose store holds 10,000 messages, signed in with its conversation list and latest page read.
  {
    auto store = kits::ChatStore::open(sys::Sandbox::library() / "IMKit" / kits::sha256Hex("keeper") / "chat.db");
    for (int i = 0; i < kStored; ++i) {
      kits::ChatMessage message("peer" + std::to_string(i % 50), kits::ChatMessageBody::makeText("stored message " + std::to_string(i)));
      message.messageId = kits::randomId();
      message.conversationChatter = message.to;
      message.from = "keeper";
      message.timestamp = 1700000000000LL + i;
      message.isOutgoing = true;
      message.deliveryState = kits::DeliveryState::Delivered;
      store->insertMessage(message);
    }
  }
  const long before = residentKb();
  {
    auto events = std::make_shared<Counter>();
    auto keeper = signedIn("keeper", events);
    auto list = keeper->conversations();
    std::size_t loaded = 0;
    for (const auto& conversation : list) loaded += conversation->loadNumbersOfMessages(20, INT64_MAX).size();
    const long after = residentKb();
    std::printf("xmpp: a signed-in kit with %d stored messages (%zu conversations, %zu messages read): %ld KB more "
                "resident memory\n",
                kStored, list.size(), loaded, after - before);
  }

  gKits = nullptr;
  kits.a.reset();
  kits.b.reset();
  xmpp_disconnect(gBare.from);
  xmpp_disconnect(gBare.to);
  for (int i = 0; i < 100; ++i) xmpp_run_once(gBare.ctx, 1);
  xmpp_conn_release(gBare.from);
  xmpp_conn_release(gBare.to);
  xmpp_ctx_free(gBare.ctx);
  xmpp_shutdown();
  server->stop();
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
