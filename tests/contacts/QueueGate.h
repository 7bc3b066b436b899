#pragma once
#include <memory>

#include "sys/DispatchQueue.h"

// Closes a serial queue at a gate: when the constructor returns, everything queued before it has
// run, and what is queued after waits until open() (or the gate's end).
class QueueGate {
 public:
  explicit QueueGate(sys::DispatchQueue& queue) : state_(std::make_shared<State>()) {
    queue.async([state = state_] {
      state->reached.signal();
      state->opened.wait();
    });
    state_->reached.wait();
  }
  ~QueueGate() { open(); }
  QueueGate(const QueueGate&) = delete;
  QueueGate& operator=(const QueueGate&) = delete;

  void open() {
    if (isOpen_) return;
    isOpen_ = true;
    state_->opened.signal();
  }

 private:
  struct State {
    sys::Semaphore reached;
    sys::Semaphore opened;
  };
  std::shared_ptr<State> state_;
  bool isOpen_ = false;
};
