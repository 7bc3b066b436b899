#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <strophe.h>

namespace fake {

// One client connection to an XMPP server, for the demo service's own thread: every call runs
// there and waits for what it asked (a server answers within a bound of real time, `patience`).
// Stanzas are written as XML text; what arrives is kept in order until a wait takes it.
class XmppSession {
 public:
  // A stanza as it arrived: its element name, attributes that matter and its whole text.
  struct Stanza {
    std::string name, type, from, id, xml;
  };

  explicit XmppSession(std::chrono::milliseconds patience = std::chrono::seconds(30));
  ~XmppSession();
  XmppSession(const XmppSession&) = delete;
  XmppSession& operator=(const XmppSession&) = delete;

  // Logs in as `jid` (with its resource) on the client port `host`:`port`; false with the reason
  // when the server cannot be reached or refuses the secret.
  bool open(const std::string& jid, const std::string& secret, const std::string& host, int port, std::string* error);
  bool isOpen() const;
  void close();

  // Sends one stanza; false when it is not well-formed XML or the session is closed.
  bool send(const std::string& xml);
  // An id no other stanza of this session carries.
  std::string newId();
  // Sends an <iq> that carries `id` and waits for its answer (a result or an error).
  std::optional<Stanza> ask(const std::string& xml, const std::string& id);
  // Waits until the server answers a ping: it has handled everything sent before.
  bool sync();
  // The first stanza that arrived or arrives for which `wanted` holds (taken from those kept);
  // nothing when none comes in time or the session closes.
  std::optional<Stanza> waitFor(const std::function<bool(const Stanza&)>& wanted);

  // Text as XML character data or an attribute value.
  static std::string escaped(const std::string& text);

 private:
  static int onStanza(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self);
  static void onConnection(xmpp_conn_t* conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t* stream,
                           void* self);
  void pump(const std::function<bool()>& done);

  std::chrono::milliseconds patience_;
  xmpp_ctx_t* ctx_ = nullptr;
  xmpp_conn_t* conn_ = nullptr;
  bool connected_ = false;
  bool ended_ = false;
  std::string domain_;
  unsigned long nextId_ = 0;
  std::deque<Stanza> inbox_;
};

}  // namespace fake
