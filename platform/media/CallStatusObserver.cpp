/*
 * Turns call events into one stored status code. The observer owns a CallCenter whose handler
 * refers back only weakly, so the two cannot keep each other alive. Registering again drops the
 * old center before making a new one.
 */
#include "media/CallStatusObserver.h"

#include "media/CallCenter.h"

namespace media {

namespace call_status_observer_detail {
// The codes do not follow the enum's order: Incoming comes second there but maps to 4.
int statusOf(CallState state) {
  switch (state) {
    case CallState::Dialing:
      return CallStatusObserver::kDialing;
    case CallState::Incoming:
      return CallStatusObserver::kIncoming;
    case CallState::Connected:
      return CallStatusObserver::kConnected;
    case CallState::Disconnected:
      return CallStatusObserver::kDisconnected;
  }
  return CallStatusObserver::kNone;
}
}  // namespace call_status_observer_detail

std::shared_ptr<CallStatusObserver> CallStatusObserver::create() {
  return std::shared_ptr<CallStatusObserver>(new CallStatusObserver);
}

CallStatusObserver::~CallStatusObserver() { unregister(); }

void CallStatusObserver::registerObserver() {
  unregister();
  status_ = kNone;
  center_ = CallCenter::create();
  // weak_from_this needs a shared_ptr owner, which create() provides.
  std::weak_ptr<CallStatusObserver> weak = weak_from_this();
  center_->callEventHandler = [weak](const Call& call) {
    if (auto self = weak.lock()) self->status_ = call_status_observer_detail::statusOf(call.state);
  };
}

void CallStatusObserver::unregister() {
  if (!center_) return;
  center_->callEventHandler = nullptr;
  center_.reset();
}

}  // namespace media
