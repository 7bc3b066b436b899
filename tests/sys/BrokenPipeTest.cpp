// A write to a peer that is gone, under NoBrokenPipeSignal: an error, the process goes on, and the
// thread's signal mask is as it was afterwards, with nothing left pending.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "sys/BrokenPipe.h"

namespace {

bool pipeBlocked() {
  sigset_t now;
  pthread_sigmask(SIG_BLOCK, nullptr, &now);
  return sigismember(&now, SIGPIPE) == 1;
}

bool pipePending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

TEST(BrokenPipe, AWriteToAClosedPeerFailsAndTheThreadIsAsBefore) {
  // On a thread of its own, so the test program's own mask is not what is checked.
  std::thread([] {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    close(ends[1]);
    ASSERT_FALSE(pipeBlocked());
    {
      sys::NoBrokenPipeSignal guard;
      EXPECT_TRUE(pipeBlocked());
      const char byte = 'x';
      EXPECT_EQ(write(ends[0], &byte, 1), -1);
      EXPECT_EQ(errno, EPIPE);
      // Nested, as a library call made under another guard: the outer one keeps the signal off.
      {
        sys::NoBrokenPipeSignal inner;
      }
      EXPECT_TRUE(pipeBlocked());
    }
    EXPECT_FALSE(pipeBlocked());
    EXPECT_FALSE(pipePending());
    close(ends[0]);
  }).join();
}

}  // namespace
