#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kits/KitCallLog.h"
#include "sys/Error.h"

namespace kits {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const Coordinate&) const = default;
};

// The parts of a reverse-geocoded address.
struct AddressDetail {
  std::string streetNumber;
  std::string streetName;
  std::string district;
  std::string city;
  std::string province;
};

// The map vendor's location and reverse-geocoding kit. Answers arrive on the main loop.
class LocationService {
 public:
  using LocationHandler =
      std::function<void(const std::optional<Coordinate>& position, const std::optional<sys::Error>& error)>;
  // errorCode 0 is success.
  using GeoCodeHandler = std::function<void(const AddressDetail& address, int errorCode)>;

  virtual ~LocationService() = default;
  static std::shared_ptr<LocationService> shared();
  static void setShared(std::shared_ptr<LocationService> service);

  // Starts the map manager with the vendor's application key; false when it refuses.
  virtual bool start(const std::string& appKey) = 0;
  // Reports positions until stopped (the local kit reports one).
  virtual void startUserLocationService(LocationHandler handler) = 0;
  virtual void stopUserLocationService() = 0;
  // Asks for the address of `position`; false when the search could not be sent.
  virtual bool reverseGeoCode(const Coordinate& position, GeoCodeHandler handler) = 0;
};

// Answers with a configured position and address.
class LocalLocationService final : public LocationService {
 public:
  LocalLocationService();
  ~LocalLocationService() override;

  const KitCallLog& log() const { return log_; }
  void setPosition(const Coordinate& position);
  // Locating fails with `error` (nothing: a position is found).
  void setLocationError(const std::optional<sys::Error>& error);
  void setAddress(const AddressDetail& address);
  void setGeoCodeErrorCode(int code);
  void setRefusesGeoCode(bool refuses);
  bool isLocating() const;

  bool start(const std::string& appKey) override;
  void startUserLocationService(LocationHandler handler) override;
  void stopUserLocationService() override;
  bool reverseGeoCode(const Coordinate& position, GeoCodeHandler handler) override;

 private:
  struct State;
  KitCallLog log_;
  // Shared with answers on their way, which may outlive this object.
  std::shared_ptr<State> d_;
};

}  // namespace kits
