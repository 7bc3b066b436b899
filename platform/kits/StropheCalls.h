#pragma once
#include <strophe.h>

#include <string>

namespace kits {

// The XMPP library's calls the messaging link makes. The library (and the TLS library it needs) is
// opened on first use, so a process that never talks to a messaging server never loads it.
#define VAVO_STROPHE_CALLS(X)                                                                       \
  X(initialize) X(shutdown) X(ctx_new) X(ctx_free) X(run_once) X(conn_new) X(conn_release)          \
  X(conn_set_flags) X(conn_set_jid) X(conn_set_pass) X(conn_set_sockopt_callback)                   \
  X(conn_set_cafile) X(conn_set_certfail_handler)                                                   \
  X(conn_is_disconnected) X(conn_is_secured) X(conn_send_queue_len) X(connect_client) X(disconnect) X(handler_add) X(send) X(send_raw)                    \
  X(sockopt_cb_keepalive) X(stanza_new_from_string) X(stanza_release) X(stanza_get_name)            \
  X(stanza_get_attribute_count) X(stanza_get_attributes) X(stanza_get_children) X(stanza_get_next) \
  X(stanza_is_text) X(stanza_get_text_ptr)

struct StropheCalls {
#define VAVO_STROPHE_MEMBER(name) decltype(&::xmpp_##name) name = nullptr;
  VAVO_STROPHE_CALLS(VAVO_STROPHE_MEMBER)
#undef VAVO_STROPHE_MEMBER
};

// The library's file name, looked up along the system's library path.
inline constexpr const char* kStropheLibrary = "libstrophe.so.0";

// The calls, opening the library on the first call (it stays open for the process); nullptr, with
// the reason in `why`, when it cannot be opened or lacks one of them (said once on stderr). From
// any thread.
const StropheCalls* stropheCalls(std::string* why = nullptr);

}  // namespace kits
