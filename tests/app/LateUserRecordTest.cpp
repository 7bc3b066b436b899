// The signed-in user's record is refreshed from the service when the app returns to the
// foreground. A reply that comes back after the parent has signed out, or after another parent
// has signed in on this phone, belongs to nobody who is signed in now: it must not sign the old
// parent back in, now or at the next launch, nor replace the new parent's record.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ShellFixture.h"
#include "accounts/StoredSignIn.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "ui/Application.h"

using sys::Json;

class LateUserRecord : public ShellFixture {
 protected:
  void SetUp() override {
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    ASSERT_EQ(signedInId(), "20001");
    app.runUntilIdle();
    app.service.clearLog();
  }
  // The service's handler uses this fixture's lock and counters: no request is answered once the
  // fixture goes.
  void TearDown() override {
    app.runUntilIdle();
    app.service.stop();
  }

  static std::string signedInId() {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->userId) : "";
  }
  // The record a new launch rebuilds from what this one stored.
  static std::string idAfterRelaunch() {
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(nullptr);
    return signedInId();
  }

  // The foreground refresh asks for 20001's record; `meanwhile` runs on the main loop while the
  // service holds the reply, which goes out once `released` holds.
  void refreshWhile(std::function<void()> meanwhile, std::function<bool()> released) {
    app.service.handle("/04/2", [this, meanwhile, released](const fake::Request& request) {
      const std::string userId = request.params.value("userId", "");
      if (userId != "20001") {
        // The new parent's own refresh is refused: what is stored then comes from the sign-in and
        // from the late reply alone, whichever order the two replies take on the way back.
        std::lock_guard lock(mutex);
        ++otherRequests;
        changed.notify_all();
        return fake::Reply::result(0, "");
      }
      sys::MainLoop::shared().post([this, meanwhile] {
        meanwhile();
        std::lock_guard lock(mutex);
        meanwhileDone = true;
        changed.notify_all();
      });
      std::unique_lock lock(mutex);
      EXPECT_TRUE(changed.wait_for(lock, std::chrono::duration<double>(test::hangBound()),
                                   [&] { return meanwhileDone && released(); }))
          << "the step ran and let the reply go";
      return fake::Reply::result(1, "", test::AppEnvironment::parent("20001"));
    });
    auto application = ui::Application::shared();
    application->enterBackground();
    application->enterForeground();
    app.advance(0.5);
    app.runUntilIdle();
    ASSERT_FALSE(app.requestsTo("/04/2").empty());
    EXPECT_EQ(app.requestsTo("/04/2")[0].params["userId"], "20001");
    EXPECT_TRUE(meanwhileDone);
  }

  // Counted on the service's thread.
  int otherRequestCount() {
    std::lock_guard lock(mutex);
    return otherRequests;
  }

  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::mutex mutex;
  std::condition_variable changed;
  bool meanwhileDone = false;
  int otherRequests = 0;
};

TEST_F(LateUserRecord, AReplyAfterTheSignOutSignsNobodyIn) {
  refreshWhile([this] { app.delegate->logOutMethod(); }, [] { return true; });
  EXPECT_EQ(signedInId(), "");
  EXPECT_FALSE(StoredSignIn::load());
  EXPECT_EQ(idAfterRelaunch(), "");
}

TEST_F(LateUserRecord, AReplyAfterAnotherParentSignedInLeavesThatParent) {
  Json newcomer = test::AppEnvironment::parent("20002");
  newcomer["realName"] = "赵敏";
  newcomer["accountMobile"] = "13800138002";
  newcomer["password"] = sys::md5Hex("abc123");
  app.service.reply("/00/1", Json{{"result", 1}, {"msg", ""}, {"data", newcomer}});
  // The first parent signs out and the second signs in from the drawer's sign-in screen; the old
  // reply is let go once the sign-in has asked for the new parent's record.
  refreshWhile(
      [this] {
        app.delegate->logOutMethod();
        ZQVSettingTableViewController::addSettingTableVIewController();
        auto drawer = ZQVSettingTableViewController::instance();
        ASSERT_TRUE(drawer);
        drawer->goLoginButtonClick();
        auto screen = presentedSignIn(tabBar);
        ASSERT_TRUE(screen);
        screen->tf_Account()->setText("zhaomin");
        screen->tf_Secrect()->setText("abc123");
        screen->logBtnClick();
      },
      [this] { return otherRequests > 0; });
  ASSERT_GT(otherRequestCount(), 0) << "the sign-in refreshed the new parent's record";
  app.advance(1.0);
  EXPECT_EQ(signedInId(), "20002");
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->realName), "赵敏");
  EXPECT_EQ(idAfterRelaunch(), "20002");
  EXPECT_EQ(ZQVUserDefaults::userName(), "zhaomin");
}
