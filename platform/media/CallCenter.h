#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

enum class CallState { Dialing, Incoming, Connected, Disconnected };

struct Call {
  std::string callID;
  CallState state = CallState::Disconnected;
};

// Watches the phone's calls. Each screen that cares makes its own observer; every live observer's
// handler is told of each change on the main loop.
class CallCenter : public std::enable_shared_from_this<CallCenter> {
 public:
  static std::shared_ptr<CallCenter> create();
  ~CallCenter();

  std::function<void(const Call&)> callEventHandler;
  // Calls not yet disconnected.
  std::vector<Call> currentCalls() const;

  // --- The phone (the desktop program and tests) ---
  // A call changes state; a disconnected call leaves the current calls.
  static void simulateCall(const std::string& callID, CallState state);
  // No calls and no observers' pending events (between tests).
  static void reset();

 private:
  CallCenter() = default;
};

}  // namespace media
