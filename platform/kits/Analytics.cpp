/*
 * Stands in for an analytics service by recording calls in a log and keeping a small state behind
 * a mutex. Starting with a key opens the way for events and configuration updates; before that,
 * both are logged but have no further effect. An update copies the prepared reply into the current
 * configuration and announces it on the main queue.
 */
#include "kits/Analytics.h"

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"

namespace kits {

std::shared_ptr<Analytics> Analytics::shared() { return SharedKit<Analytics, LocalAnalytics>::get(); }
void Analytics::setShared(std::shared_ptr<Analytics> analytics) {
  SharedKit<Analytics, LocalAnalytics>::set(std::move(analytics));
}

// reply is what the next update will deliver; config is what onlineConfig() returns, and it stays
// an empty object until an update succeeds.
struct LocalAnalytics::State {
  bool started = false;
  std::string appKey;
  sys::Json reply = sys::Json::object();
  sys::Json config = sys::Json::object();
  std::vector<std::string> events;
};

LocalAnalytics::LocalAnalytics() : d_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
LocalAnalytics::~LocalAnalytics() = default;

void LocalAnalytics::setOnlineConfigReply(const sys::Json& config) {
  std::lock_guard lock(mutex_);
  d_->reply = config;
}

bool LocalAnalytics::isStarted() const {
  std::lock_guard lock(mutex_);
  return d_->started;
}

std::vector<std::string> LocalAnalytics::events() const {
  std::lock_guard lock(mutex_);
  return d_->events;
}

void LocalAnalytics::setLogEnabled(bool enabled) { log_.record("setLogEnabled", {enabled ? "1" : "0"}); }
void LocalAnalytics::setAppVersion(const std::string& version) { log_.record("setAppVersion", {version}); }

void LocalAnalytics::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) {
  // The key itself stays out of the log.
  log_.record("startWithAppkey", {appKey.empty() ? "" : "<key>", std::to_string(reportPolicy), channelId});
  std::lock_guard lock(mutex_);
  // An empty key leaves the kit stopped, and also stops one that was running.
  d_->started = !appKey.empty();
  d_->appKey = appKey;
}

void LocalAnalytics::updateOnlineConfig() {
  log_.record("updateOnlineConfig");
  sys::Json config;
  {
    std::lock_guard lock(mutex_);
    if (!d_->started) return;
    d_->config = d_->reply;
    // A copy taken under the lock travels with the notification, so later changes to the
    // configuration do not alter what observers receive.
    config = d_->config;
  }
  sys::mainQueue().async([config] {
    sys::NotificationCenter::defaultCenter().post(kOnlineConfigDidFinishedNotification, nullptr, config);
  });
}

sys::Json LocalAnalytics::onlineConfig() const {
  std::lock_guard lock(mutex_);
  return d_->config;
}

void LocalAnalytics::event(const std::string& eventId) {
  log_.record("event", {eventId});
  std::lock_guard lock(mutex_);
  // Nothing is counted before the kit is started, as with the service's kit.
  if (d_->started) d_->events.push_back(eventId);
}

void LocalAnalytics::beginLogPageView(const std::string& page) { log_.record("beginLogPageView", {page}); }
void LocalAnalytics::endLogPageView(const std::string& page) { log_.record("endLogPageView", {page}); }

}  // namespace kits
