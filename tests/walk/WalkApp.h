#pragma once
#include <memory>
#include <string>

#include "support/app/AppEnvironment.h"
#include "sys/Device.h"
#include "tools/service/DemoAccounts.h"
#include "tools/service/FakeService.h"

namespace walk {

// The app against the demo service as scripts/run starts it (the data set of tools/demo, its
// messaging accounts and history), launched in a window of the phone's size on the virtual clock.
class WalkApp {
 public:
  explicit WalkApp(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6());
  ~WalkApp();
  WalkApp(const WalkApp&) = delete;
  WalkApp& operator=(const WalkApp&) = delete;

  // Launches past the start page, then signs in from the welcome screen as `who` ("demo",
  // "lilaoshi"), or stays there ("welcome").
  void start(const std::string& who);
  // Both do nothing while an alert or a sheet is up, as a person cannot reach the sign-out then.
  // Signs out when someone is signed in, then in as "demo", "lilaoshi" or a new account of
  // `number`, through the screens a person uses: the welcome screen's 登录 or the drawer's
  // 登录/注册, the sign-in form, the registration's steps. Does nothing where no way to sign in shows.
  void signIn(const std::string& who, const std::string& number);
  void signOut();
  bool signedIn() const;

  test::AppEnvironment app;
  std::unique_ptr<fake::FakeService> demo;
  std::shared_ptr<fake::DemoAccounts> accounts;

 private:
  void settle();
  bool asking();
  bool registerFrom(const std::string& number);
};

}  // namespace walk
