/*
 * Starts the analytics kit once and passes events and page views on to it. The shared instance
 * only marks that the start has happened and observes the kit's online configuration; the static
 * event methods go straight to the kit and do not look at it.
 */
#include "app/ZQVAnalytcs.h"

#include <mutex>

#include "app/AppBuild.h"
#include "foundation/ZQVCustomExtra.h"
#include "kits/Analytics.h"
#include "sys/Config.h"
#include "sys/NotificationCenter.h"

namespace {

std::shared_ptr<ZQVAnalytcs>& analyticsInstance() {
  static std::shared_ptr<ZQVAnalytcs> shared;
  return shared;
}

std::mutex& analyticsMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void ZQVAnalytcs::resetShared() {
  std::lock_guard lock(analyticsMutex());
  analyticsInstance().reset();
}

void ZQVAnalytcs::analytcsSynchronous() {
  // The lock covers both the test and the start, so two threads cannot both start the kit. The
  // mutex is not recursive: nothing called from analyticsTrack may come back here or to
  // resetShared.
  std::lock_guard lock(analyticsMutex());
  if (analyticsInstance()) return;
  analyticsInstance() = std::make_shared<ZQVAnalytcs>();
  // analyticsTrack calls shared_from_this, so the instance must be in its shared_ptr first.
  analyticsInstance()->analyticsTrack();
}

void ZQVAnalytcs::analyticsTrack() {
  auto kit = kits::Analytics::shared();
  kit->setLogEnabled(false);
  kit->setAppVersion(ZQVCustomExtra::getAppVersion());
  kit->startWithAppkey(appKey(), 0, "");
  kit->updateOnlineConfig();
  std::weak_ptr<ZQVAnalytcs> weak = shared_from_this();
  sys::NotificationCenter::defaultCenter().addObserver(
      shared_from_this(), kits::Analytics::kOnlineConfigDidFinishedNotification, [weak](const sys::Notification&) {
        if (auto self = weak.lock()) self->onlineConfigCallBack();
      });
}

void ZQVAnalytcs::onlineConfigCallBack() {}

std::string ZQVAnalytcs::appKey() {
  return sys::Config::string(isInHouseBuild() ? "analyticsAppKeyInHouse" : "analyticsAppKeyStore");
}

void ZQVAnalytcs::event(const std::string& eventId) { kits::Analytics::shared()->event(eventId); }
void ZQVAnalytcs::beginLogPageView(const std::string& page) { kits::Analytics::shared()->beginLogPageView(page); }
void ZQVAnalytcs::endLogPageView(const std::string& page) { kits::Analytics::shared()->endLogPageView(page); }
