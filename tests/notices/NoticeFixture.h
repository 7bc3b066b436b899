#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/HttpEngine.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ServerHooks.h"
#include "support/core/SignedInUser.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Config.h"
#include "sys/NotificationCenter.h"
#include "tools/service/FakeService.h"

// A fresh sandbox and clock, the fake service as the API host, and a signed-in parent the test can
// change. Counts the in-app notifications the notices post.
class NoticeFixture : public ::testing::Test {
 protected:
  NoticeFixture() {
    sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
    started = service.start();
    sys::Config::set("apiHost", service.host());
    setServerHooks({user.reader(), user.reader(), [] {}});
    for (const char* name : {"MSG_NOTIFICATIONLISTSHOWVIEW", "RefreshWithChatListExchanged",
                             "ACTIVITYNOTIFICATIONLISTSHOWVIEW"}) {
      sys::NotificationCenter::defaultCenter().addObserver(observer, name, [this, name](const sys::Notification&) {
        posted[name]++;
      });
    }
  }
  ~NoticeFixture() override {
    setServerHooks({});
    net::HttpEngine::closeIdleConnections();
  }
  void SetUp() override { ASSERT_TRUE(started) << service.startError(); }

  // A notice of a kind sent `daysAgo` before now, unread unless told.
  std::shared_ptr<ZQVNotificationModel> notice(const std::string& id, const std::string& kind, double daysAgo = 0,
                                               const std::string& unread = "1");
  std::shared_ptr<ZQVNotificationModel> store(const std::string& id, const std::string& kind, double daysAgo = 0,
                                              const std::string& unread = "1") {
    auto n = notice(id, kind, daysAgo, unread);
    ZQVOperationNotificatio::addReceiveModelToDB(n);
    return n;
  }
  // The lines of text of colour `ink` drawn within `area` (window points) of a snapshot.
  static int drawnLines(const QImage& snapshot, const ui::Rect& area, const ui::Color& ink);
  int postedCount(const std::string& name) const {
    auto it = posted.find(name);
    return it == posted.end() ? 0 : it->second;
  }

  test::UiEnvironment env;
  fake::FakeService service;
  bool started = false;
  test::SignedInUser user{std::string("20001")};
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  std::map<std::string, int> posted;
};
