#include "sys/DispatchQueue.h"
#include "sys/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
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

int threadNice() {
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return current == -1 && errno != 0 ? 0 : current;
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
// worker's task starts (a codec's) inherit it, and a background worker's lower priority too: a step
// below the thread that made the queue (`makerNice`), no further than the lowest priority there is.
// A system that refuses leaves the thread as it was.
void runAsBackgroundWork(QualityOfService quality, int makerNice) {
  sched_param parameters{};
  parameters.sched_priority = 0;
  (void)sched_setscheduler(0, SCHED_BATCH, &parameters);
  if (quality == QualityOfService::Background)
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(makerNice + kBackgroundNiceStep, PRIO_MAX - 1));
}

struct Workers;

// Every worker thread of the process, joinable, so that stopWorkerThreads() can wait for each to
// end. A thread that has finished is joined at the next start of one.
struct WorkerThread {
  std::thread thread;
  std::weak_ptr<Workers> workers;
  bool finished = false;
};

struct WorkerRegistry {
  std::mutex mutex;
  std::condition_variable finished;
  std::vector<std::shared_ptr<WorkerThread>> threads;
  std::atomic<std::uint64_t> jobsDone{0};  // by every queue: a stop waits while they go on
};

WorkerRegistry& workerThreads() {
  static auto* threads = new WorkerRegistry();  // used by threads to the very end: never destroyed
  return *threads;
}

// The long work a stop cuts short (CutShortOnStop), and whether a stop is under way.
struct CutShortRegistry {
  std::mutex mutex;
  std::map<std::uint64_t, std::function<void()>> work;
  std::uint64_t nextId = 1;
  int stopping = 0;

  void cutShortAll() {
    std::lock_guard lock(mutex);
    ++stopping;
    for (const auto& [id, cutShort] : work) cutShort();
  }
  void stopped() {
    std::lock_guard lock(mutex);
    --stopping;
  }
};

CutShortRegistry& cutShortRegistry() {
  static auto* registry = new CutShortRegistry();  // used by workers to the very end: never destroyed
  return *registry;
}

// Worker threads and their task list. Shared with the threads, so it outlives the queue object
// while work is still queued.
struct Workers : std::enable_shared_from_this<Workers> {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<Task> tasks;
  bool closing = false;
  bool stopping = false;  // stopWorkerThreads(): the threads end once the queued work is done
  int delayed = 0;        // calls waiting on the main loop's clock to come here
  int running = 0;        // threads started and not ended
  int idle = 0;           // threads waiting for work
  const DispatchQueue* owner = nullptr;
  std::string label;
  std::string activity;  // how the main loop names the queue's work in flight
  int threadCount = 1;
  QualityOfService quality = QualityOfService::Utility;
  int makerNice = 0;

  // Starts a thread for the queue; `mutex` is held.
  void startThreadLocked() {
    ++running;
    auto entry = std::make_shared<WorkerThread>();
    entry->workers = weak_from_this();
    auto& all = workerThreads();
    std::vector<std::thread> ended;
    {
      std::lock_guard lock(all.mutex);
      for (auto it = all.threads.begin(); it != all.threads.end();) {
        if ((*it)->finished) {
          ended.push_back(std::move((*it)->thread));
          it = all.threads.erase(it);
        } else {
          ++it;
        }
      }
      entry->thread = std::thread([self = shared_from_this(), entry]() mutable {
        work(self);
        self.reset();  // the queue's state dies on its thread when this was its last user
        auto& all = workerThreads();
        std::lock_guard lock(all.mutex);
        entry->finished = true;
        all.finished.notify_all();
      });
      all.threads.push_back(std::move(entry));
    }
    for (auto& thread : ended) thread.join();  // they have returned: only their exit is left
  }

  void push(Task task) {
    MainLoop::shared().beginActivity(activity);
    {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
      // After stopWorkerThreads() ended the threads, work coming later starts them again.
      if (running < threadCount && static_cast<int>(tasks.size()) > idle) startThreadLocked();
    }
    cv.notify_one();
  }

  static void work(const std::shared_ptr<Workers>& self) {
    runAsBackgroundWork(self->quality, self->makerNice);
    for (;;) {
      Task task;
      {
        std::unique_lock lock(self->mutex);
        ++self->idle;
        self->cv.wait(lock, [&] {
          return !self->tasks.empty() || self->stopping || (self->closing && self->delayed == 0);
        });
        --self->idle;
        if (self->tasks.empty()) {  // closed or stopped, and drained
          --self->running;
          return;
        }
        task = std::move(self->tasks.front());
        self->tasks.pop_front();
        tCurrentQueue = self->owner;
      }
      task();
      task = nullptr;  // captures die before the work counts as done
      MainLoop::shared().endActivity(self->activity);
      workerThreads().jobsDone.fetch_add(1, std::memory_order_relaxed);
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

  void setStopping(bool stop) {
    {
      std::lock_guard lock(mutex);
      stopping = stop;
    }
    cv.notify_all();
  }
};

class WorkerDispatchQueue final : public DispatchQueue {
 public:
  WorkerDispatchQueue(std::string label, int threads, QualityOfService quality = QualityOfService::Utility)
      : DispatchQueue(label), workers_(std::make_shared<Workers>()) {
    workers_->owner = this;
    workers_->label = std::move(label);
    workers_->activity = "the queue \"" + workers_->label + "\"";
    workers_->threadCount = threads;
    workers_->quality = quality;
    workers_->makerNice = threadNice();
    std::lock_guard lock(workers_->mutex);
    for (int i = 0; i < threads; ++i) workers_->startThreadLocked();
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

bool stopWorkerThreads(double seconds) {
  using Clock = std::chrono::steady_clock;
  auto& all = workerThreads();
  const auto start = Clock::now();
  auto lastProgress = start;
  auto jobsDone = all.jobsDone.load(std::memory_order_relaxed);
  const auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  const auto self = std::this_thread::get_id();
  const auto allEnded = [&] {
    for (const auto& entry : all.threads)
      if (!entry->finished && entry->thread.get_id() != self) return false;
    return true;
  };
  std::vector<std::shared_ptr<Workers>> stopped;
  bool ended = false;
  std::string why;
  cutShortRegistry().cutShortAll();
  while (!ended) {
    // Work already queued runs first, and so does work it queues. A thread started meanwhile (a
    // queue made by such work, or one whose thread had ended and got work again) is stopped in the
    // next round.
    std::vector<std::shared_ptr<Workers>> live;
    {
      std::lock_guard lock(all.mutex);
      for (const auto& entry : all.threads)
        if (!entry->finished && entry->thread.get_id() != self)
          if (auto workers = entry->workers.lock()) live.push_back(std::move(workers));
    }
    for (const auto& workers : live) workers->setStopping(true);
    stopped.insert(stopped.end(), live.begin(), live.end());
    std::unique_lock lock(all.mutex);
    ended = all.finished.wait_for(lock, std::chrono::milliseconds(50), allEnded);
    if (ended) break;
    // A busy machine stretches the work queued, and that is no reason to give up: a job finishing
    // is progress. A job that runs on and on, or work that keeps queueing more, is.
    if (const auto done = all.jobsDone.load(std::memory_order_relaxed); done != jobsDone) {
      jobsDone = done;
      lastProgress = Clock::now();
    }
    char text[96];
    if (since(lastProgress) > seconds) {
      std::snprintf(text, sizeof text, "no job of any queue finished for %g s", seconds);
      why = text;
      break;
    }
    if (since(start) > 10 * seconds) {
      std::snprintf(text, sizeof text, "its work went on for %g s", 10 * seconds);
      why = text;
      break;
    }
  }
  std::vector<std::thread> joined;
  {
    std::lock_guard lock(all.mutex);
    for (auto it = all.threads.begin(); it != all.threads.end();) {
      if ((*it)->finished) {
        joined.push_back(std::move((*it)->thread));
        it = all.threads.erase(it);
      } else {
        if (auto workers = (*it)->workers.lock(); workers && (*it)->thread.get_id() != self)
          std::fprintf(stderr, "vavo: the worker queue \"%s\" was still busy: %s\n", workers->label.c_str(), why.c_str());
        ++it;
      }
    }
  }
  for (auto& thread : joined) thread.join();
  for (const auto& workers : stopped) workers->setStopping(false);
  cutShortRegistry().stopped();
  return ended;
}

CutShortOnStop::CutShortOnStop(std::function<void()> cutShort) {
  auto& registry = cutShortRegistry();
  std::lock_guard lock(registry.mutex);
  id_ = registry.nextId++;
  if (registry.stopping > 0) cutShort();
  registry.work.emplace(id_, std::move(cutShort));
}

CutShortOnStop::~CutShortOnStop() {
  auto& registry = cutShortRegistry();
  std::function<void()> doomed;  // its captures die outside the lock
  std::lock_guard lock(registry.mutex);
  if (auto it = registry.work.find(id_); it != registry.work.end()) {
    doomed = std::move(it->second);
    registry.work.erase(it);
  }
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
