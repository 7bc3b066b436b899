#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

namespace sys {

// One posted notification: its name, the object that posted it (compared by address) and details.
class Notification {
 public:
  Notification(std::string name, const void* object, std::shared_ptr<const Json> userInfo);
  const std::string& name() const { return name_; }
  const void* object() const { return object_; }
  // An empty object when the poster gave no details.
  const Json& userInfo() const;

 private:
  std::string name_;
  const void* object_;
  std::shared_ptr<const Json> userInfo_;
};

// The in-app notification centre. Delivery is synchronous, on the posting thread. Observers are
// held weakly: one that has died is skipped and forgotten, never called.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // Observes `name` (every name when empty) posted by `object` (any poster when null).
  void addObserver(const std::shared_ptr<const void>& observer, const std::string& name, Handler handler,
                   const void* object = nullptr);
  // Block-style observation: lasts as long as the returned token is kept (or until removed).
  [[nodiscard]] std::shared_ptr<const void> addObserverForName(const std::string& name, const void* object,
                                                               Handler handler);
  // Removes every registration of `observer`, or only those for `name`.
  void removeObserver(const void* observer);
  void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);

  void post(const std::string& name, const void* object = nullptr);
  void post(const std::string& name, const void* object, Json userInfo);

 private:
  struct Entry {
    std::weak_ptr<const void> observer;
    const void* observerKey;
    std::string name;
    const void* object;
    std::shared_ptr<Handler> handler;
  };
  void deliver(const Notification& notification);

  std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace sys
