/*
 * Keeps the fake service's replies back until a test opens a gate. The calls it hands out share
 * ownership of the gate, so they still work once the object is gone. The gate never closes again,
 * so later requests pass at once.
 */
#include "support/service/HeldReply.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "support/core/Patience.h"

namespace test {

struct HeldReply::Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;

  void pass() {
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping, so a release that came first is not missed.
    opened.wait_for(lock, std::chrono::duration<double>(hangBound()), [&] { return open; });
  }
};

HeldReply::HeldReply(fake::Reply reply) : gate_(std::make_shared<Gate>()), reply_(std::move(reply)) {}

HeldReply::~HeldReply() { release(); }

fake::FakeService::Handler HeldReply::handler() const {
  return [gate = gate_, reply = reply_](const fake::Request&) {
    gate->pass();
    return reply;
  };
}

std::function<void()> HeldReply::gate() const {
  return [gate = gate_] { gate->pass(); };
}

void HeldReply::release() {
  {
    std::lock_guard lock(gate_->mutex);
    gate_->open = true;
  }
  gate_->opened.notify_all();
}

}  // namespace test
