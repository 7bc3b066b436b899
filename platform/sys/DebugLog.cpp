#include "sys/DebugLog.h"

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
  // The sink runs outside the lock, so it may log or swap sinks itself.
  if (auto sink = currentSink()) {
    (*sink)(line);
  } else if (state().toStandardError) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

bool debugLogEnabled() { return currentSink() != nullptr || state().toStandardError; }

DebugLogSink setDebugLogSink(DebugLogSink sink) {
  auto next = sink ? std::make_shared<const DebugLogSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(state().mutex);
  std::swap(state().sink, next);
  return next ? *next : DebugLogSink();
}

}  // namespace sys
