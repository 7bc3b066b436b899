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
    std::shared_ptr<Delegate> delegate;
    {
      std::lock_guard lock(mutex_);
      delegate = delegate_.lock();
    }
    if (delegate) delegate->insertEnd();
  }

 private:
  std::mutex mutex_;
  std::weak_ptr<Delegate> delegate_;
};
