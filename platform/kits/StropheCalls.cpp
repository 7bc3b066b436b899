/*
 * Opens the messaging library at run time and fills a table of its functions, which callers get
 * complete or not at all. The outcome is kept for the life of the process, so a failed load is not
 * tried again.
 */
#include "kits/StropheCalls.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace kits {

namespace {

struct OpenedStrophe {
  StropheCalls calls;
  bool ok = false;
  std::string why;
};

OpenedStrophe openStrophe() {
  OpenedStrophe opened;
  // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
  // library's symbols out of the lookups of libraries loaded afterwards.
  void* handle = dlopen(kStropheLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    opened.why = std::string("the messaging library ") + kStropheLibrary + " cannot be loaded: " + (error ? error : "");
    return opened;
  }
  std::string missing;
// Expanded once for each listed name. Missing names are collected, so one message reports them
// together.
#define VAVO_STROPHE_LOOKUP(name)                                                                 \
  opened.calls.name = reinterpret_cast<decltype(opened.calls.name)>(dlsym(handle, "xmpp_" #name)); \
  if (!opened.calls.name) missing += std::string(missing.empty() ? "" : ", ") + "xmpp_" #name;
  VAVO_STROPHE_CALLS(VAVO_STROPHE_LOOKUP)
#undef VAVO_STROPHE_LOOKUP
  if (!missing.empty()) {
    opened.why = std::string("the messaging library ") + kStropheLibrary + " lacks " + missing;
    return opened;  // the handle stays open: closing a library whose constructors ran is not worth the risk
  }
  opened.ok = true;
  return opened;
}

}  // namespace

const StropheCalls* stropheCalls(std::string* why) {
  // Initialisation of a local static is thread-safe: simultaneous first callers wait for one load.
  static const OpenedStrophe opened = [] {
    OpenedStrophe result = openStrophe();
    if (!result.ok) std::fprintf(stderr, "vavo: %s\n", result.why.c_str());
    return result;
  }();
  if (!opened.ok) {
    if (why) *why = opened.why;
    return nullptr;
  }
  return &opened.calls;
}

}  // namespace kits
