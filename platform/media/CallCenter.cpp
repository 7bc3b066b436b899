/*
 * Keeps one process-wide list of calls and one of observers, both guarded by the same mutex. A
 * simulated change updates the calls under the lock, then posts a main-loop task per observer, so
 * no handler runs while the lock is held. Observers are held weakly, so being listed does not keep
 * one alive.
 */
#include "media/CallCenter.h"

#include <algorithm>
#include <mutex>

#include "sys/MainLoop.h"

namespace media {

namespace {
struct Phone {
  std::mutex mutex;
  std::vector<Call> calls;
  std::vector<std::weak_ptr<CallCenter>> observers;
};
Phone& phone() {
  static Phone p;
  return p;
}
}  // namespace

std::shared_ptr<CallCenter> CallCenter::create() {
  std::shared_ptr<CallCenter> center(new CallCenter);
  auto& p = phone();
  std::lock_guard lock(p.mutex);
  // Expired entries are dropped only here, when another observer is made.
  std::erase_if(p.observers, [](const auto& weak) { return weak.expired(); });
  p.observers.push_back(center);
  return center;
}

CallCenter::~CallCenter() = default;

std::vector<Call> CallCenter::currentCalls() const {
  auto& p = phone();
  std::lock_guard lock(p.mutex);
  return p.calls;
}

void CallCenter::simulateCall(const std::string& callID, CallState state) {
  auto& p = phone();
  std::vector<std::weak_ptr<CallCenter>> observers;
  {
    std::lock_guard lock(p.mutex);
    auto it = std::find_if(p.calls.begin(), p.calls.end(), [&](const Call& c) { return c.callID == callID; });
    // A disconnect for an unknown callID changes no call but is still posted to the observers.
    if (state == CallState::Disconnected) {
      if (it != p.calls.end()) p.calls.erase(it);
    } else if (it != p.calls.end()) {
      it->state = state;
    } else {
      p.calls.push_back({callID, state});
    }
    observers = p.observers;
  }
  const Call call{callID, state};
  for (auto& weak : observers) {
    sys::MainLoop::shared().post([weak, call] {
      auto center = weak.lock();
      if (!center || !center->callEventHandler) return;
      // The copy keeps the running function alive if the handler clears or replaces
      // callEventHandler.
      auto handler = center->callEventHandler;
      handler(call);
    });
  }
}

void CallCenter::reset() {
  auto& p = phone();
  std::lock_guard lock(p.mutex);
  p.calls.clear();
}

}  // namespace media
