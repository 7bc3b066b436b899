#pragma once
#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace sys {

// While one lives, a write on this thread to a pipe or socket whose other end is gone fails with
// EPIPE instead of ending the process. Libraries that write to their sockets with plain writes
// (a TLS layer among them) are called under one. On its end the signal such a write left pending
// is taken, and the thread's mask is as it was.
class NoBrokenPipeSignal {
 public:
  NoBrokenPipeSignal() {
    sigset_t pipe = brokenPipe();
    pthread_sigmask(SIG_BLOCK, &pipe, &before_);
  }
  ~NoBrokenPipeSignal() {
    if (sigismember(&before_, SIGPIPE)) return;
    sigset_t pipe = brokenPipe();
    const timespec none{};
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
  NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

 private:
  static sigset_t brokenPipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
  }
  sigset_t before_{};
};

}  // namespace sys
