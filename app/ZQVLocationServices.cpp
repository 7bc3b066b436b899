/*
 * Runs one search in two asynchronous steps: a position from the location kit, then a reverse
 * geocode of that position into an address. Either step can fail, and both outcomes leave through
 * returnBlockWithError, which calls the one stored closure. A numbered attachment links kit
 * answers to the search that asked for them, so answers to a stopped or replaced search are
 * dropped.
 */
#include "app/ZQVLocationServices.h"

#include <mutex>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVObjectUtil.h"

namespace {

std::mutex& locationMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<ZQVLocationServices>& locationInstance() {
  static std::shared_ptr<ZQVLocationServices> shared;
  return shared;
}

}  // namespace

std::string ZQVLocationAddressDetail::description() const {
  return "\n地址信息:\n省:" + province + "\n市:" + city + "\n县/区:" + district + "\n街道名:" + streetName +
         "\n街道号/门牌号:" + streetNumber + "\n";
}

// --- Shared instance ---

std::shared_ptr<ZQVLocationServices> ZQVLocationServices::sharedZQVLocationServices() {
  std::lock_guard lock(locationMutex());
  if (!locationInstance()) locationInstance() = std::make_shared<ZQVLocationServices>();
  return locationInstance();
}

// The old instance is swapped out under the lock but released after it, so its destructor and
// whatever the stored closure captured are torn down without the mutex held.
void ZQVLocationServices::resetShared() {
  std::shared_ptr<ZQVLocationServices> old;
  {
    std::lock_guard lock(locationMutex());
    old.swap(locationInstance());
  }
}

// The closure is stored before the search starts, so even an immediate failure finds it. It
// replaces the closure of a search still running, whose answers are then dropped.
void ZQVLocationServices::startLocationServicesWithBlock(Block block) {
  auto shared = sharedZQVLocationServices();
  shared->locationServicesBlock_ = std::move(block);
  shared->startLocation();
}

void ZQVLocationServices::stopLocationServices() {
  auto shared = sharedZQVLocationServices();
  shared->stopLocation();
  shared->stop();
}

ZQVLocationServices::ZQVLocationServices() : locationServices_(kits::LocationService::shared()) {
  // Whether the map manager started is not looked at: a failure shows as a failed search.
  locationServices_->start(ZQVCustomExtra::mapServiceAppKey());
}

ZQVLocationServices::~ZQVLocationServices() { stop(); }

// --- Steps ---

void ZQVLocationServices::configMapManager() {
  address_.clear();
  locationCoordinate2D_ = {};
  attached_ = true;
  ++attachment_;
}

// configMapManager has to run first, because it bumps the number captured below. With start, stop,
// start the number goes 1, 2, 3: attached_ is true again, yet a late answer carrying 1 does not
// match 3.
void ZQVLocationServices::startLocation() {
  configMapManager();
  std::weak_ptr<ZQVLocationServices> weak = weak_from_this();
  const unsigned attachment = attachment_;
  locationServices_->startUserLocationService(
      [weak, attachment](const std::optional<kits::Coordinate>& position, const std::optional<sys::Error>& error) {
        auto self = weak.lock();
        if (!self || !self->attached_ || self->attachment_ != attachment) return;
        // A position that comes together with an error counts as a failure.
        if (position && !error) {
          self->didUpdateMapSDKUserLocation(*position);
        } else {
          self->didFailToLocateUserWithError(error);
        }
      });
}

void ZQVLocationServices::stopLocation() { locationServices_->stopUserLocationService(); }

void ZQVLocationServices::stop() {
  attached_ = false;
  ++attachment_;
}

void ZQVLocationServices::reverseGeo() {
  std::weak_ptr<ZQVLocationServices> weak = weak_from_this();
  const unsigned attachment = attachment_;
  const bool sent = locationServices_->reverseGeoCode(
      locationCoordinate2D_, [weak, attachment](const kits::AddressDetail& result, int errorCode) {
        auto self = weak.lock();
        if (!self || !self->attached_ || self->attachment_ != attachment) return;
        self->onGetReverseGeoCodeResult(result, errorCode);
      });
  // A request that could not be sent gets no answer later, so the failure is reported here.
  if (!sent) returnBlockWithError(errorWithMsg("地理位置反索引失败"));
}

void ZQVLocationServices::returnBlockWithError(const std::optional<sys::Error>& error) {
  if (!locationServicesBlock_) return;
  // The closure may start a new search, which replaces it; call a copy.
  auto block = locationServicesBlock_;
  if (error) {
    block(nullptr, std::nullopt, error, kits::Coordinate{});
  } else {
    // The detail pointer refers to this object's own field, which the next successful search
    // overwrites; a closure that needs it longer has to copy it.
    block(&addressDetail_, address_, std::nullopt, locationCoordinate2D_);
  }
}

sys::Error ZQVLocationServices::errorWithMsg(const std::string& message) {
  sys::Error error;
  error.domain = kErrorDomain;
  error.code = 0;
  error.userInfo["ZQVMsg"] = message;
  return error;
}

// --- Kit callbacks ---

void ZQVLocationServices::didUpdateMapSDKUserLocation(const kits::Coordinate& coordinate) {
  // The position is stored first because reverseGeo reads it from the field. stopLocation ends
  // only the position updates and leaves the attachment alone; calling stop here instead would
  // make the geocode answer be dropped.
  locationCoordinate2D_ = coordinate;
  stopLocation();
  reverseGeo();
}

void ZQVLocationServices::didFailToLocateUserWithError(const std::optional<sys::Error>&) {
  returnBlockWithError(errorWithMsg("定位失败"));
}

void ZQVLocationServices::onGetReverseGeoCodeResult(const kits::AddressDetail& result, int errorCode) {
  if (errorCode != 0) return returnBlockWithError(errorWithMsg("地理位置反索引失败"));
  addressDetail_.province = result.province;
  addressDetail_.city = result.city;
  addressDetail_.district = result.district;
  addressDetail_.streetName = result.streetName;
  addressDetail_.streetNumber = result.streetNumber;
  // If one of the three parts is not valid, address_ stays empty as configMapManager left it, and
  // the search still succeeds. With A, B and C the text is "A B C".
  if (ZQVObjectUtil::isValidString(result.province) && ZQVObjectUtil::isValidString(result.city) &&
      ZQVObjectUtil::isValidString(result.district)) {
    address_ = result.province + " " + result.city + " " + result.district;
  }
  returnBlockWithError(std::nullopt);
}
