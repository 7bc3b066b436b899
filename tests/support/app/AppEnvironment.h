#pragma once
#include <memory>
#include <string>
#include <vector>

#include "support/ui/UiEnvironment.h"
#include "sys/Json.h"
#include "tools/service/FakeService.h"

namespace kits {
class ChatHub;
class LocalChatClient;
class LocalAnalytics;
}  // namespace kits
class ZQVAppDelegate;

namespace test {

// The whole app in a test: a screen of the device's size, the fake service on loopback as the API
// host (answering every path the launch sends), a fresh messaging hub and kit, a recording
// analytics kit, and nobody signed in. launch() starts the app with ZQVAppDelegate on that screen.
class AppEnvironment : public UiEnvironment {
 public:
  explicit AppEnvironment(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6());
  ~AppEnvironment() override;

  // A parent as the service describes one, with its messaging secret.
  static sys::Json parent(const std::string& userId = "20001");
  static sys::Json student(const std::string& userId = "30001");
  // A teacher of classes 7001 ("3班") and 7003 ("1班"), with a messaging secret.
  static sys::Json teacher(const std::string& userId = "20009");
  // The secret the service issues to the messaging account of `userId` in tests.
  static std::string chatSecret(const std::string& userId);

  // Leaves `user` stored as a previous run's sign-in, with its messaging account on the hub.
  void storeSignIn(const sys::Json& user, const std::string& passwordMd5 = "");
  void launch(const sys::Json& launchOptions = sys::Json::object());

  // Requests the service received for a path.
  std::vector<fake::Request> requestsTo(const std::string& path) const { return service.requestsTo(path); }
  // Every notification posted since the environment was made, by name, in order.
  const std::vector<std::string>& posted() const { return *posted_; }
  std::vector<std::string> postedMatching(const std::string& suffix) const;
  void clearPosted() { posted_->clear(); }

  fake::FakeService service;
  std::shared_ptr<kits::ChatHub> hub;
  std::shared_ptr<kits::LocalChatClient> chat;
  std::shared_ptr<kits::LocalAnalytics> analytics;
  std::shared_ptr<ZQVAppDelegate> delegate;

 private:
  std::shared_ptr<std::vector<std::string>> posted_;
  std::shared_ptr<const void> observer_;
};

}  // namespace test
