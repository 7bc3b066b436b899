#include "kits/LocationService.h"

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"

namespace kits {

std::shared_ptr<LocationService> LocationService::shared() {
  return SharedKit<LocationService, LocalLocationService>::get();
}
void LocationService::setShared(std::shared_ptr<LocationService> service) {
  SharedKit<LocationService, LocalLocationService>::set(std::move(service));
}

void LocalLocationService::setPosition(const Coordinate& position) {
  std::lock_guard lock(mutex_);
  position_ = position;
}

void LocalLocationService::setLocationError(const std::optional<sys::Error>& error) {
  std::lock_guard lock(mutex_);
  locationError_ = error;
}

void LocalLocationService::setAddress(const AddressDetail& address) {
  std::lock_guard lock(mutex_);
  address_ = address;
}

void LocalLocationService::setGeoCodeErrorCode(int code) {
  std::lock_guard lock(mutex_);
  geoCodeErrorCode_ = code;
}

void LocalLocationService::setRefusesGeoCode(bool refuses) {
  std::lock_guard lock(mutex_);
  refusesGeoCode_ = refuses;
}

bool LocalLocationService::isLocating() const {
  std::lock_guard lock(mutex_);
  return locating_;
}

bool LocalLocationService::start(const std::string& appKey) {
  log_.record("start", {appKey.empty() ? "" : "<key>"});
  return !appKey.empty();
}

void LocalLocationService::startUserLocationService(LocationHandler handler) {
  log_.record("startUserLocationService");
  unsigned generation;
  {
    std::lock_guard lock(mutex_);
    locating_ = true;
    generation = ++generation_;
  }
  sys::mainQueue().async([weak = weak_from_this(), generation, handler] {
    auto self = weak.lock();
    if (!self) return;
    std::optional<Coordinate> position;
    std::optional<sys::Error> error;
    {
      std::lock_guard lock(self->mutex_);
      // A stop (or a newer start) before the answer silences this one.
      if (!self->locating_ || generation != self->generation_) return;
      error = self->locationError_;
      if (!error) position = self->position_;
    }
    if (handler) handler(position, error);
  });
}

void LocalLocationService::stopUserLocationService() {
  log_.record("stopUserLocationService");
  std::lock_guard lock(mutex_);
  locating_ = false;
}

bool LocalLocationService::reverseGeoCode(const Coordinate& position, GeoCodeHandler handler) {
  log_.record("reverseGeoCode", {std::to_string(position.latitude), std::to_string(position.longitude)});
  AddressDetail address;
  int code;
  {
    std::lock_guard lock(mutex_);
    if (refusesGeoCode_) return false;
    code = geoCodeErrorCode_;
    if (code == 0) address = address_;
  }
  sys::mainQueue().async([handler, address, code] {
    if (handler) handler(address, code);
  });
  return true;
}

}  // namespace kits
