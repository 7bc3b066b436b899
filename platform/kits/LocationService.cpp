/*
 * Answers location and address requests with configured values, handing each answer to the main
 * queue rather than calling the handler inside the request. The setters write a mutex-guarded
 * State. A location answer reads it only when it runs, while an address answer carries values
 * copied when it was asked for. Handlers are called with the mutex released, so they may call back
 * into the service.
 */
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

struct LocalLocationService::State {
  std::mutex mutex;
  Coordinate position{30.2741, 120.1551};
  std::optional<sys::Error> locationError;
  AddressDetail address{"18号", "文三路", "西湖区", "杭州市", "浙江省"};
  int geoCodeErrorCode = 0;
  bool refusesGeoCode = false;
  bool locating = false;
  // Number of the latest start. With start, stop, start before the main queue runs, `locating` is
  // true again, but the first answer carries 1 against 2 and stays silent.
  unsigned generation = 0;
};

LocalLocationService::LocalLocationService() : d_(std::make_shared<State>()) {}

// Silences a location answer still queued, which keeps State alive through its own pointer. An
// address answer does not look at State and still arrives.
LocalLocationService::~LocalLocationService() {
  std::lock_guard lock(d_->mutex);
  d_->locating = false;
}

void LocalLocationService::setPosition(const Coordinate& position) {
  std::lock_guard lock(d_->mutex);
  d_->position = position;
}

void LocalLocationService::setLocationError(const std::optional<sys::Error>& error) {
  std::lock_guard lock(d_->mutex);
  d_->locationError = error;
}

void LocalLocationService::setAddress(const AddressDetail& address) {
  std::lock_guard lock(d_->mutex);
  d_->address = address;
}

void LocalLocationService::setGeoCodeErrorCode(int code) {
  std::lock_guard lock(d_->mutex);
  d_->geoCodeErrorCode = code;
}

void LocalLocationService::setRefusesGeoCode(bool refuses) {
  std::lock_guard lock(d_->mutex);
  d_->refusesGeoCode = refuses;
}

bool LocalLocationService::isLocating() const {
  std::lock_guard lock(d_->mutex);
  return d_->locating;
}

bool LocalLocationService::start(const std::string& appKey) {
  log_.record("start", {appKey.empty() ? "" : "<key>"});
  return !appKey.empty();
}

void LocalLocationService::startUserLocationService(LocationHandler handler) {
  log_.record("startUserLocationService");
  unsigned generation;
  {
    std::lock_guard lock(d_->mutex);
    d_->locating = true;
    generation = ++d_->generation;
  }
  sys::mainQueue().async([state = d_, generation, handler] {
    std::optional<Coordinate> position;
    std::optional<sys::Error> error;
    {
      std::lock_guard lock(state->mutex);
      // A stop (or a newer start) before the answer silences this one.
      if (!state->locating || generation != state->generation) return;
      // Read at answer time, so a position or error set after the start still counts. The handler
      // gets exactly one of the two.
      error = state->locationError;
      if (!error) position = state->position;
    }
    if (handler) handler(position, error);
  });
}

void LocalLocationService::stopUserLocationService() {
  log_.record("stopUserLocationService");
  std::lock_guard lock(d_->mutex);
  d_->locating = false;
}

bool LocalLocationService::reverseGeoCode(const Coordinate& position, GeoCodeHandler handler) {
  log_.record("reverseGeoCode", {std::to_string(position.latitude), std::to_string(position.longitude)});
  AddressDetail address;
  int code;
  {
    std::lock_guard lock(d_->mutex);
    // A refusal returns false and the handler is never called. A nonzero code is an accepted
    // request instead: it returns true and the handler gets that code with an empty address.
    if (d_->refusesGeoCode) return false;
    code = d_->geoCodeErrorCode;
    if (code == 0) address = d_->address;
  }
  sys::mainQueue().async([handler, address, code] {
    if (handler) handler(address, code);
  });
  return true;
}

}  // namespace kits
