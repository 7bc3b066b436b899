#pragma once
#include <atomic>

// The locks of a thread, as a test sees them. A program linking vavo_testsupport_locks asks for
// every lock through this watch, on any thread: a mutex locked, tried or locked with a time limit
// (std::mutex, std::recursive_mutex, std::timed_mutex and the pthread calls under them), a
// reader-writer lock taken to read or to write (std::shared_mutex, std::shared_timed_mutex), and the
// mutex a condition wait takes back when it wakes (std::condition_variable, _any, pthread_cond_*).
// So a test can tell whether a step locks anything, and can stop a thread in the middle of a locked
// section to see whether another thread waits for it. All of it is per thread and set by the
// thread itself.
namespace test {

// How many times the calling thread has asked for a lock so far (taken, tried or waited for it).
int locksTakenOnThisThread();

// The next lock the calling thread takes is held: once it has the lock (or, from a condition wait,
// its mutex back), the thread sets `held` to 1 and waits, holding it, until `open` is not 0.
void holdNextLock(std::atomic<int>& held, const std::atomic<int>& open);

// When the calling thread next asks for a lock, `asking` is set to 1 before it waits for the mutex.
void signalNextLockAttempt(std::atomic<int>& asking);

// Drops what the calling thread was told to hold or signal and has not met yet.
void clearLockWatches();

}  // namespace test
