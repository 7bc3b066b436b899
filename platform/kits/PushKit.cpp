/*
 * Holds a device's push registration in memory: the started flag, the token and the alias pairs.
 * The kit's calls are logged first and then change the state under the mutex, and none of them
 * requires an earlier start. Alias changes take effect before the call returns, while their
 * response follows on the main queue.
 */
#include "kits/PushKit.h"

#include <algorithm>

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace kits {

std::shared_ptr<PushKit> PushKit::shared() { return SharedKit<PushKit, LocalPushKit>::get(); }
void PushKit::setShared(std::shared_ptr<PushKit> kit) { SharedKit<PushKit, LocalPushKit>::set(std::move(kit)); }

bool LocalPushKit::isStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

std::string LocalPushKit::deviceToken() const {
  std::lock_guard lock(mutex_);
  return deviceToken_;
}

std::vector<std::pair<std::string, std::string>> LocalPushKit::aliases() const {
  std::lock_guard lock(mutex_);
  return aliases_;
}

void LocalPushKit::setAliasError(const std::optional<sys::Error>& error) {
  std::lock_guard lock(mutex_);
  aliasError_ = error;
}

void LocalPushKit::startWithAppkey(const std::string& appKey, const sys::Json& launchOptions) {
  // The log shows whether a key was given, but not the key; the launch options go in whole.
  log_.record("startWithAppkey", {appKey.empty() ? "" : "<key>", launchOptions.dump()});
  std::lock_guard lock(mutex_);
  // An empty key also turns off a kit that an earlier call had started.
  started_ = !appKey.empty();
}

void LocalPushKit::setLogEnabled(bool enabled) { log_.record("setLogEnabled", {enabled ? "1" : "0"}); }

void LocalPushKit::registerDeviceToken(const std::string& deviceToken) {
  log_.record("registerDeviceToken", {deviceToken});
  std::lock_guard lock(mutex_);
  deviceToken_ = deviceToken;
}

void LocalPushKit::addAlias(const std::string& alias, const std::string& type, AliasResponse response) {
  log_.record("addAlias", {alias, type});
  std::optional<sys::Error> error;
  {
    std::lock_guard lock(mutex_);
    error = aliasError_;
    const auto entry = std::make_pair(alias, type);
    // Alias and type count together, so one alias under two types makes two entries. Adding a pair
    // already there changes nothing and still succeeds.
    if (!error && std::find(aliases_.begin(), aliases_.end(), entry) == aliases_.end()) aliases_.push_back(entry);
  }
  if (response) sys::mainQueue().async([response, error] { response(error); });
}

void LocalPushKit::removeAlias(const std::string& alias, const std::string& type, AliasResponse response) {
  log_.record("removeAlias", {alias, type});
  std::optional<sys::Error> error;
  {
    std::lock_guard lock(mutex_);
    error = aliasError_;
    // Removing a pair that is not set succeeds as well.
    if (!error) std::erase(aliases_, std::make_pair(alias, type));
  }
  // The lambda holds copies and not the kit, so a later setAliasError does not alter this
  // response, and the kit may be gone when it runs.
  if (response) sys::mainQueue().async([response, error] { response(error); });
}

}  // namespace kits
