/*
 * Takes the network status from the override if one is set, else from the interfaces, and posts a
 * notification when it differs from the last one noted. setOverride() and startNotifier() set that
 * baseline; noteStatus() compares with it and updates it. The mutex is not recursive, so it is
 * released before posting, as an observer may call back in.
 */
#include "net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <mutex>

#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Timer.h"

namespace net {

namespace {

struct Shared {
  std::mutex mutex;
  std::optional<NetworkStatus> override;
  std::shared_ptr<sys::Timer> timer;
  NetworkStatus lastPosted = NetworkStatus::NotReachable;
};

Shared& shared() {
  static Shared* s = new Shared();  // kept for the whole process, like the main loop
  return *s;
}

void postChange(NetworkStatus status) {
  sys::NotificationCenter::defaultCenter().post(Reachability::kChangedNotification, nullptr,
                                                sys::Json{{"status", static_cast<int>(status)}});
}

// Remembers `status` as the last one announced; true when it differs from that.
bool noteStatus(NetworkStatus status) {
  // Comparing and storing under one lock lets only one of two concurrent callers announce the same
  // change.
  std::lock_guard lock(shared().mutex);
  if (shared().lastPosted == status) return false;
  shared().lastPosted = status;
  return true;
}

}  // namespace

NetworkStatus Reachability::interfaceStatus() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkStatus::NotReachable;
  NetworkStatus status = NetworkStatus::NotReachable;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface without an address has a null pointer here.
    if (!it->ifa_addr) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if ((it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING) && !(it->ifa_flags & IFF_LOOPBACK)) {
      status = NetworkStatus::ReachableViaWiFi;
      break;
    }
  }
  freeifaddrs(list);
  return status;
}

NetworkStatus Reachability::currentStatus() {
  {
    std::lock_guard lock(shared().mutex);
    if (shared().override) return *shared().override;
  }
  return interfaceStatus();
}

bool Reachability::isOverridden() {
  std::lock_guard lock(shared().mutex);
  return shared().override.has_value();
}

void Reachability::setOverride(std::optional<NetworkStatus> status) {
  const NetworkStatus before = currentStatus();
  {
    std::lock_guard lock(shared().mutex);
    shared().override = status;
    // The baseline is the status just before the switch: going from 1 to an override of 0 posts 0,
    // while overriding 1 with 1 posts nothing.
    shared().lastPosted = before;
  }
  const NetworkStatus after = currentStatus();
  if (noteStatus(after)) postChange(after);
}

void Reachability::startNotifier(double intervalSeconds) {
  stopNotifier();
  {
    std::lock_guard lock(shared().mutex);
    // Starting posts nothing by itself. The override is read directly because currentStatus()
    // would lock the held mutex again.
    shared().lastPosted = shared().override ? *shared().override : interfaceStatus();
  }
  auto timer = sys::Timer::scheduled(intervalSeconds, true, [](sys::Timer&) {
    const NetworkStatus now = currentStatus();
    if (noteStatus(now)) postChange(now);
  });
  std::lock_guard lock(shared().mutex);
  shared().timer = std::move(timer);
}

void Reachability::stopNotifier() {
  std::shared_ptr<sys::Timer> timer;
  {
    std::lock_guard lock(shared().mutex);
    // Taken out under the lock and invalidated after it; a second call finds null and does
    // nothing.
    timer.swap(shared().timer);
  }
  if (timer) timer->invalidate();
}

}  // namespace net
