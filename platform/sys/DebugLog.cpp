#include "sys/DebugLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

namespace sys {

namespace {

struct DebugLogState {
  std::mutex mutex;
  std::shared_ptr<const DebugLogSink> sink;
  const bool toStandardError = std::getenv("VAVO_DEBUG_LOG") != nullptr;
  // Whether a line goes anywhere, read without the lock: every statement of every database asks,
  // from every thread, and with the log off (the usual case) none of them waits on another.
  std::atomic<bool> enabled{toStandardError};
};

DebugLogState& state() {
  static DebugLogState shared;
  return shared;
}

std::shared_ptr<const DebugLogSink> currentSink() {
  std::lock_guard lock(state().mutex);
  return state().sink;
}

}  // namespace

void debugLog(const std::string& line) {
  if (!debugLogEnabled()) return;
  // The sink runs outside the lock, so it may log or swap sinks itself.
  if (auto sink = currentSink()) {
    (*sink)(line);
  } else if (state().toStandardError) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

bool debugLogEnabled() { return state().enabled.load(); }

DebugLogSink setDebugLogSink(DebugLogSink sink) {
  auto next = sink ? std::make_shared<const DebugLogSink>(std::move(sink)) : nullptr;
  {
    std::lock_guard lock(state().mutex);
    std::swap(state().sink, next);
    state().enabled.store(state().sink != nullptr || state().toStandardError);
  }
  // The sink swapped out is handed back (copied) outside the lock: copying it runs its own code.
  return next ? *next : DebugLogSink();
}

}  // namespace sys
