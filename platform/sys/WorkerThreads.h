#pragma once

namespace sys {

// Ends every worker queue's threads (DispatchQueue::serial, globalQueue) and waits until each has
// ended: the work queued runs first (and what it queues), delayed calls not yet due stay with the
// main loop. It waits as long as the work goes on finishing: it gives up once no queued job of any
// queue has finished for `seconds` (a job that runs on and on), or after ten times `seconds` of work
// that keeps coming. Call it on the main thread before the program ends: a worker still
// running while exit() cleans up the libraries (OpenSSL's locks, the C++ library's statics) uses
// them freed, and a thread that ends then runs its own clean-up (a library's per-thread state)
// against them too. The queues stay usable: work given to one later starts its thread again. False
// when a worker was still busy at the end (it is named on the error output and left running).
bool stopWorkerThreads(double seconds = 10);

}  // namespace sys
