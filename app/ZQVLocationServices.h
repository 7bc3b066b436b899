#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kits/LocationService.h"
#include "sys/Error.h"

// The parts of a found address.
struct ZQVLocationAddressDetail {
  std::string streetNumber;
  std::string streetName;
  std::string district;
  std::string city;
  std::string province;

  // "\n地址信息:\n省:…\n市:…\n县/区:…\n街道名:…\n街道号/门牌号:…\n"
  std::string description() const;
};

// Finds the phone's position once and names its address through the map kit, then hands both to
// one completion closure. One shared instance. Main loop only.
class ZQVLocationServices : public std::enable_shared_from_this<ZQVLocationServices> {
 public:
  // On success: the detail, the "province city district" text (empty unless all three are valid),
  // no error and the position. On failure: no detail, no text, the error and (0, 0).
  using Block = std::function<void(const ZQVLocationAddressDetail* detail, const std::optional<std::string>& address,
                                   const std::optional<sys::Error>& error, const kits::Coordinate& coordinate)>;

  static constexpr const char* kErrorDomain = "-----\n出现异常\n-----\n";

  static void startLocationServicesWithBlock(Block block);
  static void stopLocationServices();
  static std::shared_ptr<ZQVLocationServices> sharedZQVLocationServices();
  // Forgets the shared instance (between tests).
  static void resetShared();

  ZQVLocationServices();
  ~ZQVLocationServices();

  void configMapManager();
  void startLocation();
  void stopLocation();
  // Detaches from the kit: answers on their way are dropped.
  void stop();
  void reverseGeo();
  void returnBlockWithError(const std::optional<sys::Error>& error);
  static sys::Error errorWithMsg(const std::string& message);

  // --- Kit callbacks ---
  void didUpdateMapSDKUserLocation(const kits::Coordinate& coordinate);
  void didFailToLocateUserWithError(const std::optional<sys::Error>& error);
  void onGetReverseGeoCodeResult(const kits::AddressDetail& result, int errorCode);

  const kits::Coordinate& locationCoordinate2D() const { return locationCoordinate2D_; }
  const std::string& address() const { return address_; }
  const ZQVLocationAddressDetail& addressDetail() const { return addressDetail_; }

 private:
  Block locationServicesBlock_;
  kits::Coordinate locationCoordinate2D_;
  std::string address_;
  ZQVLocationAddressDetail addressDetail_;
  std::shared_ptr<kits::LocationService> locationServices_;
  // Bumped whenever the service detaches or starts again, so that an answer for an older search
  // is dropped.
  unsigned attachment_ = 0;
  bool attached_ = false;
};
