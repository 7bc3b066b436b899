#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/ZQVUserInformation.h"
#include "kits/Telephony.h"
#include "support/app/AppEnvironment.h"
#include "support/ui/AppBar.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"

// The app launched with the demo teacher (20009) signed in, a recording telephone, and a screen
// shown on a navigation controller of its own.
class TeacherFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    telephony = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephony);
    if (const sys::Json user = signedIn(); !user.is_null()) app.storeSignIn(user);
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
  }
  void TearDown() override {
    app.runUntilIdle();
    kits::Telephony::setShared(nullptr);
  }
  virtual sys::Json signedIn() const { return test::AppEnvironment::teacher(); }

  void show(const std::shared_ptr<ui::ViewController>& screen) {
    navigation = std::make_shared<ui::NavigationController>(screen);
    test::paintAppBar(*navigation->navigationBar());
    app.show(navigation);
    settle();
  }
  void settle(double seconds = 0.5) {
    app.runUntilIdle();
    app.advance(seconds);
    app.runUntilIdle();
  }
  template <class T>
  std::shared_ptr<T> topAs() const {
    return std::dynamic_pointer_cast<T>(navigation->topViewController());
  }

  // The signed-in user's in-memory record, replaced (null: nobody).
  static void becomeSignedIn(const sys::Json& user);

  // Five colleagues: the teacher himself, one on the app, one to invite, one without a number
  // (empty) and one whose number is null.
  static sys::Json colleagues() {
    using sys::Json;
    auto one = [](const char* id, const char* name, Json mobile, const char* im) {
      return Json{{"userId", id}, {"userType", "T"}, {"realName", name}, {"mobile", mobile},
                  {"isImUser", im}, {"avatar", ""}, {"sex", "1"}};
    };
    return Json::array({one("20009", "张老师", "13900139000", "1"), one("20010", "李老师", "13800001111", "1"),
                        one("20011", "王老师", "13812345678", "0"), one("20012", "赵老师", "", "0"),
                        one("20013", "陈老师", nullptr, "0")});
  }

  test::AppEnvironment app;
  std::shared_ptr<kits::LocalTelephony> telephony;
  std::shared_ptr<ui::NavigationController> navigation;
};

inline void TeacherFixture::becomeSignedIn(const sys::Json& user) {
  if (user.is_null()) {
    ZQVUserInformation::outLogin();
    return;
  }
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", user}});
}
