/*
 * Keeps the app's activity in one atomic; set() posts the notification only when exchange() shows
 * that the value changed.
 */
#include "media/ApplicationState.h"

#include <atomic>

#include "sys/NotificationCenter.h"

namespace media {

namespace {
std::atomic<AppActivity> activity{AppActivity::Active};
}

AppActivity ApplicationState::current() { return activity.load(); }

void ApplicationState::set(AppActivity next) {
  if (activity.exchange(next) != next) sys::NotificationCenter::defaultCenter().post(kDidChange);
}

}  // namespace media
