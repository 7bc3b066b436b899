#pragma once
#include <functional>
#include <memory>

#include "server/BMNetWorkBase.h"

// Asks whether a newer version of the app exists ("/01/1").
class UpdataVersionRequest : public BMNetWorkBase {
 public:
  using ErrorOnly = std::function<void(const sys::Error& error)>;
  static std::shared_ptr<UpdataVersionRequest> updataVersionRequestNetWork();
  void updataVersionAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};

// The launch's version check: a newer version is offered by an alert, or, when the service
// forces the update, by the overlay that every screen keeps in front.
class UpdateVersionEngine : public std::enable_shared_from_this<UpdateVersionEngine> {
 public:
  static std::shared_ptr<UpdateVersionEngine> upDateVersionSynchronous();
  // Forgets the shared engine (between tests).
  static void resetShared();

  // One check; `done` runs after the reply or the failure.
  void updateVersion(std::function<void()> done);
  // Offers the version the reply's "data" describes.
  void updateWithUpdateDic(const sys::Json& data);
  // Where the update is installed from: the reply's "appUrl", inside the install-manifest address
  // for the in-house build; empty without one.
  std::string installAddress(const sys::Json& data) const;
  // 2 for the in-house build, else 1.
  int getAPPUpdateFrom() const;
  bool isNewVersion() const { return isNewVersion_; }
  const std::shared_ptr<UpdataVersionRequest>& versionRequest() const { return versionRequest_; }

 private:
  std::shared_ptr<UpdataVersionRequest> versionRequest_;
  bool isNewVersion_ = false;
};
