#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kits {

// One element of a received stanza, copied out of the XMPP library so it can cross threads.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;  // "xmlns" among them
  std::string text;                               // the element's own text, concatenated
  std::vector<XmlElement> children;

  std::string attribute(const std::string& key) const;
  // The first child named `name` (and in namespace `ns` when given); nullptr when none.
  const XmlElement* child(const std::string& name, const std::string& ns = {}) const;
  // The first element anywhere below with that name and namespace.
  const XmlElement* find(const std::string& name, const std::string& ns) const;
};

// Escapes text for an XML attribute value or character data.
std::string xmlEscape(const std::string& text);

// Why a connection ended.
struct XmppLinkDown {
  bool requested = false;     // disconnect() asked for it
  bool wasOnline = false;     // the session was established (signed in) before it ended
  bool authFailed = false;    // the server refused the credentials
  bool reachedServer = false; // a stream was opened with the server
  bool untrustedServer = false; // the server offered TLS with a certificate this machine does not trust
  int socketError = 0;        // errno of a failed connection, 0 when none
  std::string streamError;    // the stream error's condition ("conflict", "not-authorized", ...)
  std::string streamText;
};

// The XMPP connection of one messaging kit. The XMPP library has no locks: its context and
// connection live on this link's one worker thread, and every call on them runs there. The worker
// sleeps in poll() on the connection's socket and an eventfd that work handed in writes to, so it
// runs as soon as either has something. The handlers run on the worker; the kit moves what they
// carry to the main loop.
class XmppLink {
 public:
  struct Handlers {
    std::function<void()> online;                     // signed in, the session bound
    std::function<void(const XmppLinkDown&)> offline; // the connection ended or never came up
    std::function<void(XmlElement)> stanza;           // any stanza received while online
  };

  explicit XmppLink(Handlers handlers);
  // Closes the connection and ends the worker.
  ~XmppLink();
  XmppLink(const XmppLink&) = delete;
  XmppLink& operator=(const XmppLink&) = delete;

  // Connects to `host`:`port` as `jid` (bare address and resource); a connection still open is
  // dropped first, without an `offline` event. TLS is taken whenever the server offers it, and then
  // its certificate must be one this machine trusts, or one signed by the authority in `caFile`
  // (a PEM file) when given; a server that offers TLS is never spoken to in plain.
  void connect(const std::string& jid, const std::string& password, const std::string& host, int port,
               const std::string& caFile = {});
  // Sends one stanza given as XML text; dropped while not online.
  void send(std::string xml);
  // Sends stanzas in their order, handed to the worker at once (one wake-up, one write).
  void send(std::vector<std::string> stanzas);
  void disconnect();

 private:
  struct Worker;
  // How long the worker sleeps at most while signed in and idle, so the library's own timers run.
  static constexpr int kLibraryTimerMs = 100;

  void post(std::function<void(Worker&)> task);
  // On the worker: one stanza out, given as well-formed XML built by the kit (a text with
  // characters XML does not allow is dropped).
  static void sendStanza(Worker& w, const std::string& xml);
  void signal();
  void run();

  Handlers handlers_;
  std::mutex mutex_;
  std::deque<std::function<void(Worker&)>> tasks_;
  bool signalled_ = false;  // the eventfd was written since the worker last took its tasks
  bool quit_ = false;
  int wakeFd_ = -1;
  std::thread thread_;
};

}  // namespace kits
