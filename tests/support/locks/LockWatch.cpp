#include "support/locks/LockWatch.h"

#include <pthread.h>
#include <time.h>

#include <condition_variable>
#include <mutex>
#include <type_traits>
#include <utility>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VAVO_LOCK_WATCH_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VAVO_LOCK_WATCH_TSAN 1
#endif
#ifdef VAVO_LOCK_WATCH_TSAN
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>
#endif

// The linker sends every call of these here (--wrap, see CMakeLists.txt): every way a thread of
// this program asks for a mutex, a reader-writer lock (std::shared_mutex) or, waking from a
// condition wait, its mutex again. Nothing here locks anything: the flags wait and wake through the
// atomics alone.
extern "C" {
int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
int __real_pthread_mutex_trylock(pthread_mutex_t* mutex);
int __real_pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until);
int __real_pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* until);
int __real_pthread_rwlock_rdlock(pthread_rwlock_t* lock);
int __real_pthread_rwlock_wrlock(pthread_rwlock_t* lock);
int __real_pthread_rwlock_tryrdlock(pthread_rwlock_t* lock);
int __real_pthread_rwlock_trywrlock(pthread_rwlock_t* lock);
int __real_pthread_rwlock_timedrdlock(pthread_rwlock_t* lock, const timespec* until);
int __real_pthread_rwlock_timedwrlock(pthread_rwlock_t* lock, const timespec* until);
int __real_pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* until);
int __real_pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* until);
int __real_pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex);
int __real_pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until);
int __real_pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                                  const timespec* until);
// std::condition_variable::wait(std::unique_lock<std::mutex>&): compiled into the C++ library, so
// its own wait on the condition is out of the linker's reach; the call into it is not.
void __real__ZNSt18condition_variable4waitERSt11unique_lockISt5mutexE(std::condition_variable* condition,
                                                                       std::unique_lock<std::mutex>& lock);
}

namespace {

thread_local int locksTaken = 0;
thread_local std::atomic<int>* heldFlag = nullptr;
thread_local const std::atomic<int>* openFlag = nullptr;
thread_local std::atomic<int>* askingFlag = nullptr;

// The thread asks for a lock: counted, and told to whoever waits for the attempt.
void asks() {
  ++locksTaken;
  if (auto* asking = std::exchange(askingFlag, nullptr)) {
    asking->store(1);
    asking->notify_all();
  }
}

// The thread holds what it asked for: kept there when told to hold it.
void holds() {
  if (auto* held = std::exchange(heldFlag, nullptr)) {
    const auto* open = std::exchange(openFlag, nullptr);
    held->store(1);
    held->notify_all();
    open->wait(0);
  }
}

// A lock call answering 0 once the lock is held.
template <typename Call>
int watchLock(Call call) {
  asks();
  const int result = call();
  if (result == 0) holds();
  return result;
}

// Whether the thread sanitizer's run-time has an interceptor of its own for `call`: linked into
// the program and exported from it, the interceptor then comes before the C library's function.
bool sanitizerIntercepts([[maybe_unused]] const char* call) {
#ifdef VAVO_LOCK_WATCH_TSAN
  void* first = dlsym(RTLD_DEFAULT, call);
  return first && first != dlsym(RTLD_NEXT, call);
#else
  return false;
#endif
}

// The same for the calls that wait for a lock on a chosen clock (what std::timed_mutex,
// std::recursive_timed_mutex and std::shared_timed_mutex call for a wait measured on the steady
// clock). The thread sanitizer of clang 14 does not intercept them while it does intercept their
// unlock, so under it a lock taken this way would be an "unlock of an unlocked mutex" and its
// holder's writes unordered with the next holder's reads: where the run-time lacks the call's
// interceptor (`intercepted` false), the lock is told to it here, as an attempt that may fail, the
// way it sees pthread_mutex_timedlock. A run-time with the interceptor sees the lock itself, and
// telling it again would count it twice.
template <typename Call>
int watchClockLock(void* lock, [[maybe_unused]] bool toRead, [[maybe_unused]] bool intercepted, Call call) {
#ifdef VAVO_LOCK_WATCH_TSAN
  if (intercepted) return watchLock(call);
  const unsigned flags = __tsan_mutex_try_lock | (toRead ? __tsan_mutex_read_lock : 0u);
  return watchLock([&] {
    __tsan_mutex_pre_lock(lock, flags);
    const int result = call();
    __tsan_mutex_post_lock(lock, result == 0 ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    return result;
  });
#else
  (void)lock;
  return watchLock(call);
#endif
}

// A condition wait: the thread lets the mutex go, waits, and holds the mutex again on return
// (woken or timed out).
template <typename Call>
auto watchWait(Call call) {
  asks();
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    holds();
  } else {
    const auto result = call();
    holds();
    return result;
  }
}

}  // namespace

extern "C" {

int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
  return watchLock([&] { return __real_pthread_mutex_lock(mutex); });
}
int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex) {
  return watchLock([&] { return __real_pthread_mutex_trylock(mutex); });
}
int __wrap_pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until) {
  return watchLock([&] { return __real_pthread_mutex_timedlock(mutex, until); });
}
int __wrap_pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* until) {
  static const bool intercepted = sanitizerIntercepts("pthread_mutex_clocklock");
  return watchClockLock(mutex, false, intercepted, [&] { return __real_pthread_mutex_clocklock(mutex, clock, until); });
}
int __wrap_pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  return watchLock([&] { return __real_pthread_rwlock_rdlock(lock); });
}
int __wrap_pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  return watchLock([&] { return __real_pthread_rwlock_wrlock(lock); });
}
int __wrap_pthread_rwlock_tryrdlock(pthread_rwlock_t* lock) {
  return watchLock([&] { return __real_pthread_rwlock_tryrdlock(lock); });
}
int __wrap_pthread_rwlock_trywrlock(pthread_rwlock_t* lock) {
  return watchLock([&] { return __real_pthread_rwlock_trywrlock(lock); });
}
int __wrap_pthread_rwlock_timedrdlock(pthread_rwlock_t* lock, const timespec* until) {
  return watchLock([&] { return __real_pthread_rwlock_timedrdlock(lock, until); });
}
int __wrap_pthread_rwlock_timedwrlock(pthread_rwlock_t* lock, const timespec* until) {
  return watchLock([&] { return __real_pthread_rwlock_timedwrlock(lock, until); });
}
int __wrap_pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* until) {
  static const bool intercepted = sanitizerIntercepts("pthread_rwlock_clockrdlock");
  return watchClockLock(lock, true, intercepted, [&] { return __real_pthread_rwlock_clockrdlock(lock, clock, until); });
}
int __wrap_pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* until) {
  static const bool intercepted = sanitizerIntercepts("pthread_rwlock_clockwrlock");
  return watchClockLock(lock, false, intercepted, [&] { return __real_pthread_rwlock_clockwrlock(lock, clock, until); });
}
int __wrap_pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  return watchWait([&] { return __real_pthread_cond_wait(condition, mutex); });
}
int __wrap_pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until) {
  return watchWait([&] { return __real_pthread_cond_timedwait(condition, mutex, until); });
}
int __wrap_pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                                  const timespec* until) {
  return watchWait([&] { return __real_pthread_cond_clockwait(condition, mutex, clock, until); });
}
void __wrap__ZNSt18condition_variable4waitERSt11unique_lockISt5mutexE(std::condition_variable* condition,
                                                                       std::unique_lock<std::mutex>& lock) {
  watchWait([&] { __real__ZNSt18condition_variable4waitERSt11unique_lockISt5mutexE(condition, lock); });
}

}  // extern "C"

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
