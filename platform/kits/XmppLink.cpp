#include "kits/XmppLink.h"

#include "kits/StropheCalls.h"
#include "sys/BrokenPipe.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace kits {

std::string XmlElement::attribute(const std::string& key) const {
  auto it = attributes.find(key);
  return it == attributes.end() ? std::string() : it->second;
}

const XmlElement* XmlElement::child(const std::string& childName, const std::string& ns) const {
  for (const auto& c : children) {
    if (c.name == childName && (ns.empty() || c.attribute("xmlns") == ns)) return &c;
  }
  return nullptr;
}

const XmlElement* XmlElement::find(const std::string& wanted, const std::string& ns) const {
  for (const auto& c : children) {
    if (c.name == wanted && c.attribute("xmlns") == ns) return &c;
    if (const auto* deeper = c.find(wanted, ns)) return deeper;
  }
  return nullptr;
}

std::string xmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters other than tab and line breaks are not allowed in XML at all.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        out += c;
    }
  }
  return out;
}

namespace {

// The library's calls; only reached once the link found them (XmppLink::run, connect).
const StropheCalls& strophe() { return *stropheCalls(); }

XmlElement copyStanza(xmpp_stanza_t* stanza) {
  XmlElement element;
  if (const char* name = strophe().stanza_get_name(stanza)) element.name = name;
  const int count = strophe().stanza_get_attribute_count(stanza);
  if (count > 0) {
    std::vector<const char*> pairs(static_cast<size_t>(count) * 2);
    const int got = strophe().stanza_get_attributes(stanza, pairs.data(), count * 2);
    for (int i = 0; i + 1 < got; i += 2) element.attributes[pairs[i]] = pairs[i + 1] ? pairs[i + 1] : "";
  }
  for (xmpp_stanza_t* child = strophe().stanza_get_children(stanza); child; child = strophe().stanza_get_next(child)) {
    if (strophe().stanza_is_text(child)) {
      if (const char* text = strophe().stanza_get_text_ptr(child)) element.text += text;
    } else {
      element.children.push_back(copyStanza(child));
    }
  }
  return element;
}

// The socket of the connection the worker thread is serving, learnt when the library opens it, so
// the worker can sleep in poll() on it; -1 while none.
thread_local int tWorkerSocket = -1;

// Keepalive, and no Nagle delay: a message and the ping that follows it must not wait for the
// server's delayed acknowledgement of the first.
int socketOptions(xmpp_conn_t* conn, void* sock) {
  const int fd = *static_cast<int*>(sock);
  tWorkerSocket = fd;
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return strophe().sockopt_cb_keepalive(conn, sock);
}

const char* streamErrorName(xmpp_error_type_t type) {
  switch (type) {
    case XMPP_SE_CONFLICT: return "conflict";
    case XMPP_SE_NOT_AUTHORIZED: return "not-authorized";
    case XMPP_SE_POLICY_VIOLATION: return "policy-violation";
    case XMPP_SE_SYSTEM_SHUTDOWN: return "system-shutdown";
    case XMPP_SE_RESOURCE_CONSTRAINT: return "resource-constraint";
    case XMPP_SE_CONN_TIMEOUT: return "connection-timeout";
    case XMPP_SE_HOST_UNKNOWN: return "host-unknown";
    case XMPP_SE_XML_NOT_WELL_FORMED: return "not-well-formed";
    case XMPP_SE_INVALID_XML: return "invalid-xml";
    default: return "undefined-condition";
  }
}

// The worker whose library turn is running on this thread: the certificate handler has no
// argument of ours.
thread_local bool* tUntrustedServer = nullptr;

// A certificate the machine (or the named authority) does not vouch for ends the connection.
int certificateRefused(const xmpp_tlscert_t*, const char* const) {
  if (tUntrustedServer) *tUntrustedServer = true;
  return 0;
}

// Links of one process that work out their sign-in proofs (SCRAM) at the same moment get them
// wrong and are all refused, every time (one proof takes the library about 14 ms; connects 20 ms
// apart all get in, 5 ms apart none do, with separate library contexts on separate threads and
// whether the library is set up once or per link). So only the turns that work out or check a
// proof are taken one at a time; connecting, TLS and everything else run side by side.
std::mutex& signInMutex() {
  static std::mutex shared;
  return shared;
}

}  // namespace

// What only the worker thread touches.
struct XmppLink::Worker {
  XmppLink* link = nullptr;
  xmpp_ctx_t* ctx = nullptr;
  xmpp_conn_t* conn = nullptr;
  bool online = false;
  bool requested = false;
  bool authFailed = false;
  bool reachedServer = false;
  bool tlsOffered = false;       // the server's stream features offered TLS
  bool untrustedServer = false;  // its certificate was refused
  bool readSomething = false;  // the library read from the socket in its last turn
  // Held through a library turn that works out a sign-in proof (see signInMutex).
  std::unique_lock<std::mutex> proofTurn;
  xmpp_log_t log{};

  static void logged(void* userdata, xmpp_log_level_t, const char* area, const char* msg) {
    auto* self = static_cast<Worker*>(userdata);
    if (!msg) return;
    // The library reports a refused login only in its log; the connection then just ends.
    if (std::strstr(msg, "auth failed") || std::strstr(msg, "authentication failed")) self->authFailed = true;
    if (area && std::strcmp(area, "xmpp") == 0 && std::strncmp(msg, "RECV:", 5) == 0) {
      self->reachedServer = true;
      self->readSomething = true;
      // The server's challenge (the proof is worked out next, in this turn) or its final word (the
      // server's own proof is checked): no other link of the process may be working out one now.
      if (!self->online && !self->proofTurn.owns_lock() &&
          (std::strstr(msg, "RECV: <challenge") || std::strstr(msg, "RECV: <success")))
        self->proofTurn = std::unique_lock(signInMutex());
      if (!self->online && std::strstr(msg, "urn:ietf:params:xml:ns:xmpp-tls")) self->tlsOffered = true;
    }
  }

  static int stanzaArrived(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userdata) {
    auto* self = static_cast<Worker*>(userdata);
    if (self->link->handlers_.stanza) self->link->handlers_.stanza(copyStanza(stanza));
    return 1;
  }

  static void changed(xmpp_conn_t* conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t* streamError,
                      void* userdata) {
    auto* self = static_cast<Worker*>(userdata);
    if (conn != self->conn) return;
    if (event == XMPP_CONN_CONNECT && self->tlsOffered && !strophe().conn_is_secured(conn)) {
      // The server offered TLS and the session came up without it: never spoken to in plain. The
      // connection ends as a refused one, and goes before the library's next turn (not from inside
      // its own callback).
      self->untrustedServer = true;
      self->link->post([conn](Worker& w) {
        if (w.conn == conn) w.drop();
      });
    } else if (event == XMPP_CONN_CONNECT) {
      self->online = true;
      self->reachedServer = true;
      if (self->link->handlers_.online) self->link->handlers_.online();
      return;
    }
    XmppLinkDown down;
    down.requested = self->requested;
    down.wasOnline = self->online;
    down.authFailed = self->authFailed;
    down.reachedServer = self->reachedServer;
    down.untrustedServer = self->untrustedServer;
    down.socketError = error;
    if (streamError) {
      down.streamError = streamErrorName(streamError->type);
      if (streamError->text) down.streamText = streamError->text;
    }
    self->online = false;
    if (self->link->handlers_.offline) self->link->handlers_.offline(down);
  }

  void drop() {
    if (!conn) return;
    xmpp_conn_t* old = conn;
    conn = nullptr;  // its last events are not ours any more
    if (!strophe().conn_is_disconnected(old)) strophe().disconnect(old);
    strophe().conn_release(old);
    tWorkerSocket = -1;
    online = false;
  }
};

XmppLink::XmppLink(Handlers handlers) : handlers_(std::move(handlers)), wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  thread_ = std::thread([this] {
    // The library writes to its socket (through TLS too) with plain writes: a server that hung up
    // answers them with an error, never by ending the app.
    sys::NoBrokenPipeSignal noBrokenPipe;
    run();
  });
}

XmppLink::~XmppLink() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  signal();
  if (thread_.joinable()) thread_.join();
  if (wakeFd_ >= 0) close(wakeFd_);
}

void XmppLink::post(std::function<void(Worker&)> task) {
  bool first;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    first = !signalled_;
    signalled_ = true;
  }
  // One write wakes the worker for everything posted until it takes the batch.
  if (first) signal();
}

void XmppLink::signal() {
  const std::uint64_t one = 1;
  while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void XmppLink::connect(const std::string& jid, const std::string& password, const std::string& host, int port,
                       const std::string& caFile) {
  if (!stropheCalls()) {
    // Without the library there is no connection to make: the attempt ends as one that never
    // reached the network.
    post([](Worker& w) {
      XmppLinkDown down;
      down.socketError = ELIBACC;
      if (w.link->handlers_.offline) w.link->handlers_.offline(down);
    });
    return;
  }
  post([jid, password, host, port, caFile](Worker& w) {
    w.drop();
    w.conn = strophe().conn_new(w.ctx);
    // Stream management is off: after a reconnect the kit reads what it missed from the archive,
    // and a send the server did not confirm is sent again with the same id.
    strophe().conn_set_flags(w.conn, XMPP_CONN_FLAG_DISABLE_SM);
    strophe().conn_set_jid(w.conn, jid.c_str());
    strophe().conn_set_pass(w.conn, password.c_str());
    strophe().conn_set_sockopt_callback(w.conn, socketOptions);
    if (!caFile.empty()) strophe().conn_set_cafile(w.conn, caFile.c_str());
    strophe().conn_set_certfail_handler(w.conn, certificateRefused);
    strophe().handler_add(w.conn, &Worker::stanzaArrived, nullptr, nullptr, nullptr, &w);
    w.requested = false;
    w.authFailed = false;
    w.reachedServer = false;
    w.tlsOffered = false;
    w.untrustedServer = false;
    if (strophe().connect_client(w.conn, host.c_str(), static_cast<unsigned short>(port), &Worker::changed, &w) != XMPP_EOK) {
      XmppLinkDown down;
      down.socketError = -1;
      w.drop();
      if (w.link->handlers_.offline) w.link->handlers_.offline(down);
    }
  });
}

namespace {
// Whether every character of `text` is one XML allows, in well-formed UTF-8.
bool xmlCharacters(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++p;
      continue;
    }
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || end - p < length) return false;
    std::uint32_t code = c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
      return false;
    p += length;
  }
  return true;
}
}  // namespace

void XmppLink::sendStanza(Worker& w, const std::string& xml) {
  // The kit's own stanzas, built with every value escaped, go out as they are: reading them into
  // the library's tree only to write them out again costs the worker more than sending them. A
  // text with characters XML does not allow would end the stream: it goes the long way, where the
  // library's reading drops it.
  if (xmlCharacters(xml)) {
    strophe().send_raw(w.conn, xml.data(), xml.size());
    return;
  }
  xmpp_stanza_t* stanza = strophe().stanza_new_from_string(w.ctx, xml.c_str());
  if (!stanza) return;
  strophe().send(w.conn, stanza);
  strophe().stanza_release(stanza);
}

void XmppLink::send(std::string xml) {
  post([xml = std::move(xml)](Worker& w) {
    if (w.conn && w.online) sendStanza(w, xml);
  });
}

void XmppLink::send(std::vector<std::string> stanzas) {
  if (stanzas.empty()) return;
  post([stanzas = std::move(stanzas)](Worker& w) {
    if (!w.conn || !w.online) return;
    // Stanzas are only bytes on the stream: those that go as they are go in one write, which the
    // server reads in one turn (a message and its ping: one wake-up of the server, not two).
    std::string run;
    for (const auto& xml : stanzas) {
      if (xmlCharacters(xml)) {
        run += xml;
        continue;
      }
      if (!run.empty()) strophe().send_raw(w.conn, run.data(), run.size());
      run.clear();
      sendStanza(w, xml);
    }
    if (!run.empty()) strophe().send_raw(w.conn, run.data(), run.size());
  });
}

void XmppLink::disconnect() {
  post([](Worker& w) {
    if (!w.conn) return;
    w.requested = true;
    if (!strophe().conn_is_disconnected(w.conn)) strophe().disconnect(w.conn);
  });
}

void XmppLink::run() {
  const bool opened = stropheCalls() != nullptr;
  if (opened) strophe().initialize();
  Worker w;
  w.link = this;
  tUntrustedServer = &w.untrustedServer;
  w.log.handler = &Worker::logged;
  w.log.userdata = &w;
  if (opened) w.ctx = strophe().ctx_new(nullptr, &w.log);
  for (;;) {
    // Emptied before the batch is taken: a post after this point writes it again.
    std::uint64_t drained;
    while (read(wakeFd_, &drained, sizeof drained) < 0 && errno == EINTR) {
    }
    std::deque<std::function<void(Worker&)>> batch;
    bool quitting;
    {
      std::lock_guard lock(mutex_);
      batch.swap(tasks_);
      signalled_ = false;
      quitting = quit_;
    }
    for (auto& task : batch) task(w);
    if (quitting) break;
    int timeout = -1;  // without a connection there is nothing to serve: sleep until work comes
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {-1, 0, 0}};
    if (w.conn) {
      // One turn of the library: writes what was queued, reads what arrived, fires what is due.
      // Over TLS the library may hold input it has already taken off the socket, which poll()
      // cannot see: it gets more turns while it keeps reading.
      int turns = 0;
      do {
        w.readSomething = false;
        strophe().run_once(w.ctx, 0);
        if (w.proofTurn.owns_lock()) w.proofTurn.unlock();
      } while (w.conn && w.readSomething && strophe().conn_is_secured(w.conn) && ++turns < 64);
      const bool moreBuffered = w.conn && w.readSomething && strophe().conn_is_secured(w.conn);
      if (moreBuffered) {
        timeout = 0;
      } else if (w.conn && !strophe().conn_is_disconnected(w.conn) && w.online && tWorkerSocket >= 0) {
        // Signed in: sleep until the server writes, the socket takes what is queued, or work comes.
        // The library's own timers (timeouts of seconds) are served at least this often.
        fds[1] = {tWorkerSocket, static_cast<short>(POLLIN | (strophe().conn_send_queue_len(w.conn) > 0 ? POLLOUT : 0)), 0};
        timeout = kLibraryTimerMs;
      } else if (w.conn && !strophe().conn_is_disconnected(w.conn)) {
        // Connecting and signing in: the library waits on the connect itself, so it is turned often.
        timeout = 1;
      } else {
        timeout = kLibraryTimerMs;
      }
    }
    while (poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout) < 0 && errno == EINTR) {
    }
  }
  // A polite close, given a few turns to leave.
  if (w.conn && !strophe().conn_is_disconnected(w.conn)) {
    w.requested = true;
    strophe().disconnect(w.conn);
    for (int i = 0; i < 50 && !strophe().conn_is_disconnected(w.conn); ++i) strophe().run_once(w.ctx, 1);
  }
  w.drop();
  if (!opened) return;
  strophe().ctx_free(w.ctx);
  strophe().shutdown();
}

}  // namespace kits
