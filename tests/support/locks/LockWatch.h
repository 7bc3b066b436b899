#pragma once
#include <atomic>

// The mutex locks of a thread, as a test sees them. A program linking vavo_testsupport_locks takes
// every lock of a std::mutex (or any pthread mutex) through this watch, on any thread, so a test can
// tell whether a step locks anything, and can stop a thread in the middle of a locked section to
// see whether another thread waits for it. All of it is per thread and set by the thread itself.
namespace test {

// How many mutex locks the calling thread has taken (or waited for) so far.
int locksTakenOnThisThread();

// The next lock the calling thread takes is held: once it has the mutex, the thread sets `held` to
// 1 and waits, holding it, until `open` is not 0.
void holdNextLock(std::atomic<int>& held, const std::atomic<int>& open);

// When the calling thread next asks for a lock, `asking` is set to 1 before it waits for the mutex.
void signalNextLockAttempt(std::atomic<int>& asking);

// Drops what the calling thread was told to hold or signal and has not met yet.
void clearLockWatches();

}  // namespace test
