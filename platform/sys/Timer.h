#pragma once
#include <functional>
#include <memory>

#include "sys/MainLoop.h"

namespace sys {

// A one-shot or repeating timer on the main loop. The loop keeps a scheduled timer alive until it
// is invalidated (or, for a one-shot timer, until it has fired), so holders may keep a weak_ptr.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;

  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);

  // Stops the timer; safe inside its own callback and from any later point.
  void invalidate();
  bool isValid() const { return valid_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }
  // Fires now, out of schedule; a one-shot timer is invalidated by it.
  void fire();

  ~Timer();

 private:
  Timer(double interval, bool repeats, Callback callback);
  void schedule(double due);

  double interval_;
  bool repeats_;
  Callback callback_;
  bool valid_ = true;
  TaskId pending_ = 0;
  double due_ = 0;
};

}  // namespace sys
