#pragma once
#include <memory>
#include <mutex>

// The one listener a chat table's shared instance holds, not owned: addDelegate replaces it,
// removeDelegate clears it whatever is passed, and notifyInsertEnd calls it on the writing thread.
template <class Delegate>
class ChatTableListener {
 public:
  void addDelegate(const std::weak_ptr<Delegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
  }
  void removeDelegate() {
    std::lock_guard lock(mutex_);
    delegate_.reset();
  }
  void notifyInsertEnd() {
    notify([](Delegate& delegate) { delegate.insertEnd(); });
  }
  // Calls `call` with the listener, when there is one, on the calling thread.
  template <class Call>
  void notify(Call&& call) {
    std::shared_ptr<Delegate> delegate;
    {
      std::lock_guard lock(mutex_);
      delegate = delegate_.lock();
    }
    if (delegate) call(*delegate);
  }

 private:
  std::mutex mutex_;
  std::weak_ptr<Delegate> delegate_;
};
