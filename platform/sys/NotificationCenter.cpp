/*
 * Keeps a list of registrations and passes each post to the ones whose name and object match. Both
 * post() forms build a Notification and hand it to deliver(), which copies the matching targets
 * under the mutex and then calls them with the mutex released. Registrations and removals may
 * therefore come from other threads or from inside a handler.
 */
#include "sys/NotificationCenter.h"

#include <algorithm>

#include "sys/Json.h"

namespace sys {

namespace {
const Json& emptyObject() {
  static const Json empty = Json::object();
  return empty;
}
}  // namespace

Notification::Notification(std::string name, const void* object, std::shared_ptr<const Json> userInfo)
    : name_(std::move(name)), object_(object), userInfo_(std::move(userInfo)) {}

const Json& Notification::userInfo() const { return userInfo_ ? *userInfo_ : emptyObject(); }

NotificationCenter& NotificationCenter::defaultCenter() {
  // Allocated once and not deleted, so code that runs during static destruction can still reach
  // it.
  static auto* center = new NotificationCenter();
  return *center;
}

void NotificationCenter::addObserver(const std::shared_ptr<const void>& observer, const std::string& name,
                                     Handler handler, const void* object) {
  if (!observer || !handler) return;
  std::lock_guard lock(mutex_);
  // The raw address is kept beside the weak pointer so that removal by address works even once the
  // observer has expired. The shared handler pointer gives the entry an identity, which
  // std::function alone cannot be compared for.
  entries_.push_back({observer, observer.get(), name, object, std::make_shared<Handler>(std::move(handler))});
}

std::shared_ptr<const void> NotificationCenter::addObserverForName(const std::string& name, const void* object,
                                                                   Handler handler) {
  // Only the token's address and lifetime matter; its value is not read.
  auto token = std::make_shared<int>(0);
  addObserver(token, name, std::move(handler), object);
  return token;
}

void NotificationCenter::removeObserver(const void* observer) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.observerKey == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) {
    return e.observerKey == observer && (name.empty() || e.name == name) && (!object || e.object == object);
  });
}

void NotificationCenter::post(const std::string& name, const void* object) {
  deliver(Notification(name, object, nullptr));
}

void NotificationCenter::post(const std::string& name, const void* object, Json userInfo) {
  deliver(Notification(name, object, std::make_shared<const Json>(std::move(userInfo))));
}

void NotificationCenter::deliver(const Notification& notification) {
  struct Target {
    std::shared_ptr<const void> alive;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Target> targets;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) { return e.observer.expired(); });
    for (const auto& e : entries_) {
      if (!e.name.empty() && e.name != notification.name()) continue;
      if (e.object && e.object != notification.object()) continue;
      // Locking pins the observer until delivery ends, so it cannot die between this snapshot and
      // its handler's call.
      if (auto alive = e.observer.lock()) targets.push_back({std::move(alive), e.handler});
    }
  }
  for (const auto& t : targets) {
    // An observer removed by an earlier handler of this same post is not called.
    bool stillRegistered;
    {
      // The mutex is not recursive: it must be free again before the handler runs, since the
      // handler may post, add or remove.
      std::lock_guard lock(mutex_);
      stillRegistered = std::any_of(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.handler == t.handler; });
    }
    if (stillRegistered) (*t.handler)(notification);
  }
}

}  // namespace sys
