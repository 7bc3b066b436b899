#include "sys/DispatchQueue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace sys {

namespace {

thread_local const DispatchQueue* tCurrentQueue = nullptr;

// How much lower than the thread that made it a background queue's worker runs.
constexpr int kBackgroundNiceStep = 10;

// Lowers the calling thread's priority by a step from where it stands (an app started at nice 5
// keeps its background work below its other work), no further than the lowest priority there is.
void lowerThreadPriority(int step) {
  const auto thread = static_cast<id_t>(gettid());
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, thread);
  if (current == -1 && errno != 0) return;
  (void)setpriority(PRIO_PROCESS, thread, std::min(current + step, PRIO_MAX - 1));
}

class MainDispatchQueue final : public DispatchQueue {
 public:
  MainDispatchQueue() : DispatchQueue("com.apple.main-thread") {}
  void async(Task task) override { MainLoop::shared().post(std::move(task)); }
  void after(double seconds, Task task) override { MainLoop::shared().postDelayed(seconds, std::move(task)); }
  bool isCurrent() const override { return MainLoop::shared().isMainThread(); }
};

// A worker's thread is background work: woken while the main thread runs, it waits for a free
// processor or for the main loop's pass to end, instead of taking the main thread's processor. When
// a film export keeps every core busy, a worker that the chat wakes (a page of older messages, say)
// otherwise lands on the main thread's core and the pass a person is scrolling waits for it. Batch
// threads keep their share of the processors; only the wake-up preemption is given up. The threads a
// worker's task starts (a codec's) inherit it, and a background worker's lower priority too. A
// system that refuses leaves the thread as it was.
void runAsBackgroundWork(QualityOfService quality) {
  sched_param parameters{};
  parameters.sched_priority = 0;
  (void)sched_setscheduler(0, SCHED_BATCH, &parameters);
  if (quality == QualityOfService::Background) lowerThreadPriority(kBackgroundNiceStep);
}

// Worker threads and their task list. Shared with the threads, so it outlives the queue object
// while work is still queued.
struct Workers {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<Task> tasks;
  bool closing = false;
  int delayed = 0;  // calls waiting on the main loop's clock to come here
  const DispatchQueue* owner = nullptr;

  void push(Task task) {
    MainLoop::shared().beginActivity();
    {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
    }
    cv.notify_one();
  }

  static void work(const std::shared_ptr<Workers>& self, QualityOfService quality) {
    runAsBackgroundWork(quality);
    for (;;) {
      Task task;
      {
        std::unique_lock lock(self->mutex);
        self->cv.wait(lock, [&] { return !self->tasks.empty() || (self->closing && self->delayed == 0); });
        if (self->tasks.empty()) return;  // closed and drained
        task = std::move(self->tasks.front());
        self->tasks.pop_front();
        tCurrentQueue = self->owner;
      }
      task();
      task = nullptr;  // captures die before the work counts as done
      MainLoop::shared().endActivity();
    }
  }

  // Holds a place for a delayed call; dropping it unrun (a reset loop) releases the place too.
  struct DelayedTicket {
    std::shared_ptr<Workers> workers;
    explicit DelayedTicket(std::shared_ptr<Workers> w) : workers(std::move(w)) {
      std::lock_guard lock(workers->mutex);
      ++workers->delayed;
    }
    ~DelayedTicket() {
      {
        std::lock_guard lock(workers->mutex);
        --workers->delayed;
      }
      workers->cv.notify_all();
    }
  };

  void close() {
    {
      std::lock_guard lock(mutex);
      closing = true;
      owner = nullptr;
    }
    cv.notify_all();
  }
};

class WorkerDispatchQueue final : public DispatchQueue {
 public:
  WorkerDispatchQueue(std::string label, int threads, QualityOfService quality = QualityOfService::Utility)
      : DispatchQueue(std::move(label)), workers_(std::make_shared<Workers>()) {
    workers_->owner = this;
    for (int i = 0; i < threads; ++i) {
      std::thread([w = workers_, quality] { Workers::work(w, quality); }).detach();
    }
  }
  ~WorkerDispatchQueue() override { workers_->close(); }

  void async(Task task) override { workers_->push(std::move(task)); }
  void after(double seconds, Task task) override {
    // Like a queued closure, a delayed one keeps the workers alive until it has run.
    auto ticket = std::make_shared<Workers::DelayedTicket>(workers_);
    MainLoop::shared().postDelayed(seconds, [ticket, task = std::move(task)]() mutable {
      ticket->workers->push(std::move(task));
    });
  }
  bool isCurrent() const override { return tCurrentQueue == this; }

 private:
  std::shared_ptr<Workers> workers_;
};

}  // namespace

void DispatchQueue::sync(Task task) {
  if (isCurrent()) {
    task();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  async([&] {
    task();
    done.set_value();
  });
  finished.wait();
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label, QualityOfService quality) {
  return std::make_shared<WorkerDispatchQueue>(std::move(label), 1, quality);
}

DispatchQueue& mainQueue() {
  static auto* queue = new MainDispatchQueue();
  return *queue;
}

DispatchQueue& globalQueue() {
  static auto* queue = new WorkerDispatchQueue("com.apple.root.default-qos", 4);
  return *queue;
}

void Semaphore::signal() {
  {
    std::lock_guard lock(mutex_);
    ++value_;
  }
  cv_.notify_one();
}

void Semaphore::wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return value_ > 0; });
  --value_;
}

bool Semaphore::waitFor(double seconds) {
  std::unique_lock lock(mutex_);
  if (!cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return value_ > 0; })) return false;
  --value_;
  return true;
}

}  // namespace sys
