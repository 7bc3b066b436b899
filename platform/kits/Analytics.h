#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kits/KitCallLog.h"
#include "sys/JsonFwd.h"

namespace kits {

// The analytics service's kit: started once with the app's key, then named events and pages.
class Analytics {
 public:
  // Posted on the default notification centre, on the main loop, when the online configuration
  // has been fetched; its userInfo is the configuration.
  static constexpr const char* kOnlineConfigDidFinishedNotification = "OnlineConfigDidFinishedNotification";

  virtual ~Analytics() = default;
  static std::shared_ptr<Analytics> shared();
  static void setShared(std::shared_ptr<Analytics> analytics);

  virtual void setLogEnabled(bool enabled) = 0;
  virtual void setAppVersion(const std::string& version) = 0;
  virtual void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) = 0;
  virtual void updateOnlineConfig() = 0;
  virtual sys::Json onlineConfig() const = 0;
  virtual void event(const std::string& eventId) = 0;
  virtual void beginLogPageView(const std::string& page) = 0;
  virtual void endLogPageView(const std::string& page) = 0;
};

// Records every call; the online configuration is whatever the test set.
class LocalAnalytics final : public Analytics {
 public:
  LocalAnalytics();
  ~LocalAnalytics() override;

  const KitCallLog& log() const { return log_; }
  void setOnlineConfigReply(const sys::Json& config);
  bool isStarted() const;
  // Events logged since start, in order.
  std::vector<std::string> events() const;

  void setLogEnabled(bool enabled) override;
  void setAppVersion(const std::string& version) override;
  void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) override;
  void updateOnlineConfig() override;
  sys::Json onlineConfig() const override;
  void event(const std::string& eventId) override;
  void beginLogPageView(const std::string& page) override;
  void endLogPageView(const std::string& page) override;

 private:
  struct State;
  KitCallLog log_;
  mutable std::mutex mutex_;
  std::unique_ptr<State> d_;
};

}  // namespace kits
