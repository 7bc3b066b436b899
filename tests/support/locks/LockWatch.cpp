#include "support/locks/LockWatch.h"

#include <pthread.h>

#include <utility>

extern "C" int __real_pthread_mutex_lock(pthread_mutex_t* mutex);

namespace {

thread_local int locksTaken = 0;
thread_local std::atomic<int>* heldFlag = nullptr;
thread_local const std::atomic<int>* openFlag = nullptr;
thread_local std::atomic<int>* askingFlag = nullptr;

}  // namespace

// The linker sends every call of pthread_mutex_lock here (--wrap). Nothing in it locks a mutex:
// the flags wait and wake through the atomics alone.
extern "C" int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
  ++locksTaken;
  if (auto* asking = std::exchange(askingFlag, nullptr)) {
    asking->store(1);
    asking->notify_all();
  }
  const int result = __real_pthread_mutex_lock(mutex);
  if (auto* held = std::exchange(heldFlag, nullptr)) {
    const auto* open = std::exchange(openFlag, nullptr);
    held->store(1);
    held->notify_all();
    open->wait(0);
  }
  return result;
}

namespace test {

int locksTakenOnThisThread() { return locksTaken; }

void holdNextLock(std::atomic<int>& held, const std::atomic<int>& open) {
  heldFlag = &held;
  openFlag = &open;
}

void signalNextLockAttempt(std::atomic<int>& asking) { askingFlag = &asking; }

void clearLockWatches() {
  heldFlag = nullptr;
  openFlag = nullptr;
  askingFlag = nullptr;
}

}  // namespace test
