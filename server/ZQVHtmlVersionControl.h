#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "sys/Error.h"

// What a package check reports; every operation may be left out.
namespace ui {
class ViewController;
}

class ZQVHtmlVersionControlDelegate {
 public:
  virtual ~ZQVHtmlVersionControlDelegate() = default;
  virtual void noUpDateVersion() {}
  virtual void downLoadComplete() {}
  virtual void downLoadError(const sys::Error& error) {}
  virtual void downLoadProgressChanged(double fraction) {}
};

// Asks the service for newer web-page packages, the base package ("1") first and the discovery
// package ("2") second, and downloads what it offers into the download folder.
class ZQVHtmlVersionControl : public std::enable_shared_from_this<ZQVHtmlVersionControl> {
 public:
  static std::shared_ptr<ZQVHtmlVersionControl> htmlVersionControlSynchronous();

  void comleteValBoolValue();
  void detectionDiscoveryPage();
  void htmlBaseVersionControl();
  void htmlDiscoveryVersionControl();
  void downLoadBaseHtmel(const std::string& version, const std::string& url, const std::string& appH5Package);
  void downLoadDiscoveryHtmel(const std::string& version, const std::string& url, const std::string& appH5Package);
  void nextDetection();

  bool getBaseComplete() const { return baseComplete_; }
  bool getDiscoveryComplete() const { return discoveryComplete_; }
  bool getIsDiscoveryDetction() const { return isDiscoveryDetection_; }
  std::string module() const;
  std::shared_ptr<ZQVHtmlVersionControlDelegate> delegate() const;
  void setDelegate(std::weak_ptr<ZQVHtmlVersionControlDelegate> delegate);
  // The screen the checks were started from; held weakly and not used by the checks.
  std::shared_ptr<ui::ViewController> controllerview() const { return controllerview_.lock(); }
  void setControllerview(std::weak_ptr<ui::ViewController> screen) { controllerview_ = std::move(screen); }

 private:
  void checkPackage(bool base);
  void tellDelegate(void (ZQVHtmlVersionControlDelegate::*call)());

  std::atomic<bool> baseComplete_{false};
  std::atomic<bool> discoveryComplete_{false};
  std::atomic<bool> isDiscoveryDetection_{false};
  mutable std::mutex mutex_;
  std::string module_;
  std::weak_ptr<ZQVHtmlVersionControlDelegate> delegate_;
  std::weak_ptr<ui::ViewController> controllerview_;
};
