#pragma once
#include <memory>

namespace media {

class CallCenter;

// Keeps the latest call status the phone reported while it is registered. Screens that record or
// play read it on their refresh ticks to pause while a call rings.
class CallStatusObserver : public std::enable_shared_from_this<CallStatusObserver> {
 public:
  // The status codes: nothing heard yet, then the state of the latest call event.
  static constexpr int kNone = 0;
  static constexpr int kDialing = 1;
  static constexpr int kConnected = 2;
  static constexpr int kDisconnected = 3;
  static constexpr int kIncoming = 4;

  static std::shared_ptr<CallStatusObserver> create();
  ~CallStatusObserver();

  // Starts listening (again) with the status cleared; unregister() stops it and keeps the last status.
  void registerObserver();
  void unregister();
  bool isRegistered() const { return center_ != nullptr; }

  int status() const { return status_; }
  bool isIncoming() const { return status_ == kIncoming; }

 private:
  CallStatusObserver() = default;
  std::shared_ptr<CallCenter> center_;
  int status_ = kNone;
};

}  // namespace media
