#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace test {

// The signed-in user's id a fixture hands to the server hooks. A test changes it on the main loop
// while queued work asks for it on worker threads, so it is read and written under a lock; the
// hooks' reader shares the value, so a late call after the fixture has gone still reads safely.
class SignedInUser {
 public:
  explicit SignedInUser(std::optional<std::string> id) : state_(std::make_shared<State>()) { state_->id = std::move(id); }
  SignedInUser(const SignedInUser&) = delete;
  SignedInUser& operator=(const SignedInUser&) = delete;

  SignedInUser& operator=(std::optional<std::string> id) {
    std::lock_guard lock(state_->mutex);
    state_->id = std::move(id);
    return *this;
  }
  SignedInUser& operator=(const char* id) { return *this = std::optional<std::string>(id); }
  void reset() { *this = std::nullopt; }

  std::optional<std::string> get() const { return read(*state_); }
  operator std::optional<std::string>() const { return get(); }
  std::string operator*() const { return get().value(); }
  std::string value_or(const std::string& otherwise) const { return get().value_or(otherwise); }
  std::function<std::optional<std::string>()> reader() const {
    return [state = state_] { return read(*state); };
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<std::string> id;
  };
  static std::optional<std::string> read(State& state) {
    std::lock_guard lock(state.mutex);
    return state.id;
  }
  std::shared_ptr<State> state_;
};

}  // namespace test
