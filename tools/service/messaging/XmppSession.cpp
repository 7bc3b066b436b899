#include "tools/service/messaging/XmppSession.h"

#include <mutex>

#include "sys/BrokenPipe.h"
#include "sys/Html.h"

namespace fake {

namespace {

constexpr std::size_t kInboxLimit = 1000;

std::string attribute(xmpp_stanza_t* stanza, const char* name) {
  const char* value = xmpp_stanza_get_attribute(stanza, name);
  return value ? value : "";
}

}  // namespace

XmppSession::XmppSession(std::chrono::milliseconds patience) : patience_(patience) {
  static std::once_flag initialized;
  std::call_once(initialized, [] { xmpp_initialize(); });
  // No logger: the stream carries the account's secret.
  ctx_ = xmpp_ctx_new(nullptr, nullptr);
}

XmppSession::~XmppSession() {
  close();
  if (ctx_) xmpp_ctx_free(ctx_);
}

bool XmppSession::open(const std::string& jid, const std::string& secret, const std::string& host, int port,
                       std::string* error) {
  close();
  conn_ = xmpp_conn_new(ctx_);
  // The service's sessions are short and ask for every answer they need: no stream management. A
  // server on this machine is spoken to in plain (it has no certificate to offer); any other only
  // over TLS.
  const bool loopback = host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
  xmpp_conn_set_flags(conn_, XMPP_CONN_FLAG_DISABLE_SM | (loopback ? XMPP_CONN_FLAG_DISABLE_TLS : XMPP_CONN_FLAG_MANDATORY_TLS));
  xmpp_conn_set_jid(conn_, jid.c_str());
  xmpp_conn_set_pass(conn_, secret.c_str());
  xmpp_handler_add(conn_, &XmppSession::onStanza, nullptr, nullptr, nullptr, this);
  connected_ = ended_ = false;
  domain_ = jid.substr(jid.find('@') + 1);
  domain_ = domain_.substr(0, domain_.find('/'));
  inbox_.clear();
  if (xmpp_connect_client(conn_, host.c_str(), static_cast<unsigned short>(port), &XmppSession::onConnection, this) !=
      XMPP_EOK) {
    if (error) *error = "cannot connect to " + host + ":" + std::to_string(port);
    close();
    return false;
  }
  pump([this] { return connected_ || ended_; });
  if (connected_) return true;
  if (error) *error = "the messaging server at " + host + ":" + std::to_string(port) + " did not let " + jid + " in";
  close();
  return false;
}

bool XmppSession::isOpen() const { return conn_ && connected_ && !ended_; }

void XmppSession::close() {
  sys::NoBrokenPipeSignal noBrokenPipe;  // the goodbye may meet a server that already went
  if (!conn_) return;
  if (connected_ && !ended_) {
    xmpp_disconnect(conn_);
    pump([this] { return ended_; });
  }
  xmpp_conn_release(conn_);
  conn_ = nullptr;
  connected_ = false;
}

bool XmppSession::send(const std::string& xml) {
  if (!isOpen()) return false;
  xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx_, xml.c_str());
  if (!stanza) return false;
  xmpp_send(conn_, stanza);
  xmpp_stanza_release(stanza);
  // Written out now: another session may wait for it while this one is not run.
  pump([this] { return !isOpen() || xmpp_conn_send_queue_len(conn_) == 0; });
  return isOpen();
}

std::string XmppSession::newId() { return "svc" + std::to_string(++nextId_); }

std::optional<XmppSession::Stanza> XmppSession::ask(const std::string& xml, const std::string& id) {
  if (!send(xml)) return std::nullopt;
  return waitFor([&](const Stanza& stanza) {
    return stanza.name == "iq" && stanza.id == id && (stanza.type == "result" || stanza.type == "error");
  });
}

bool XmppSession::sync() {
  const std::string id = newId();
  auto answer = ask("<iq type='get' id='" + id + "' to='" + escaped(domain_) + "'><ping xmlns='urn:xmpp:ping'/></iq>", id);
  return answer && answer->type == "result";
}

std::optional<XmppSession::Stanza> XmppSession::waitFor(const std::function<bool(const Stanza&)>& wanted) {
  std::optional<Stanza> found;
  pump([&] {
    for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
      if (!wanted(*it)) continue;
      found = std::move(*it);
      inbox_.erase(it);
      return true;
    }
    return !isOpen();
  });
  return found;
}

void XmppSession::pump(const std::function<bool()>& done) {
  // A server that hung up answers the library's writes with an error, never by ending the service.
  sys::NoBrokenPipeSignal noBrokenPipe;
  const auto until = std::chrono::steady_clock::now() + patience_;
  while (!done() && std::chrono::steady_clock::now() < until) xmpp_run_once(ctx_, 5);
}

std::string XmppSession::escaped(const std::string& text) { return sys::htmlEscape(text); }

int XmppSession::onStanza(xmpp_conn_t*, xmpp_stanza_t* stanza, void* self) {
  auto* session = static_cast<XmppSession*>(self);
  Stanza kept;
  const char* name = xmpp_stanza_get_name(stanza);
  kept.name = name ? name : "";
  kept.type = attribute(stanza, "type");
  kept.from = attribute(stanza, "from");
  kept.id = attribute(stanza, "id");
  char* text = nullptr;
  size_t length = 0;
  if (xmpp_stanza_to_text(stanza, &text, &length) == XMPP_EOK && text) {
    kept.xml.assign(text, length);
    xmpp_free(session->ctx_, text);
  }
  // What nobody waits for (a room's presences, a bounce) is not kept for ever.
  if (session->inbox_.size() >= kInboxLimit) session->inbox_.pop_front();
  session->inbox_.push_back(std::move(kept));
  return 1;
}

void XmppSession::onConnection(xmpp_conn_t*, xmpp_conn_event_t event, int, xmpp_stream_error_t*, void* self) {
  auto* session = static_cast<XmppSession*>(self);
  if (event == XMPP_CONN_CONNECT) {
    session->connected_ = true;
  } else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL) {
    session->ended_ = true;
  }
}

}  // namespace fake
