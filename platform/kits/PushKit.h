/*
 * Defines the interface to a push service and a local kit that implements it in memory. Callers
 * get the kit from shared(), which setShared() replaces. The local kit logs the interface's calls
 * and lets its state be read back, and setAliasError() decides how later alias changes end.
 */
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kits/KitCallLog.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

namespace kits {

// The push service's kit: started with a key, told the device token, and aliases for the device.
class PushKit {
 public:
  using AliasResponse = std::function<void(const std::optional<sys::Error>& error)>;

  virtual ~PushKit() = default;
  static std::shared_ptr<PushKit> shared();
  static void setShared(std::shared_ptr<PushKit> kit);

  virtual void startWithAppkey(const std::string& appKey, const sys::Json& launchOptions) = 0;
  virtual void setLogEnabled(bool enabled) = 0;
  virtual void registerDeviceToken(const std::string& deviceToken) = 0;
  virtual void addAlias(const std::string& alias, const std::string& type, AliasResponse response) = 0;
  virtual void removeAlias(const std::string& alias, const std::string& type, AliasResponse response) = 0;
};

class LocalPushKit final : public PushKit {
 public:
  // Gives a reference, valid only while the kit lives; the other getters return copies taken under
  // the mutex.
  const KitCallLog& log() const { return log_; }
  bool isStarted() const;
  std::string deviceToken() const;
  // Alias and type pairs now set.
  std::vector<std::pair<std::string, std::string>> aliases() const;
  // The error alias changes end with (nothing: success).
  void setAliasError(const std::optional<sys::Error>& error);

  void startWithAppkey(const std::string& appKey, const sys::Json& launchOptions) override;
  void setLogEnabled(bool enabled) override;
  void registerDeviceToken(const std::string& deviceToken) override;
  void addAlias(const std::string& alias, const std::string& type, AliasResponse response) override;
  void removeAlias(const std::string& alias, const std::string& type, AliasResponse response) override;

 private:
  KitCallLog log_;
  // Mutable so that const getters can lock it. It guards the fields below; log_ is written before
  // it is taken.
  mutable std::mutex mutex_;
  bool started_ = false;
  std::string deviceToken_;
  std::vector<std::pair<std::string, std::string>> aliases_;
  // Applies to both adding and removing until it is replaced, and while it is set aliases_ does
  // not change.
  std::optional<sys::Error> aliasError_;
};

}  // namespace kits
