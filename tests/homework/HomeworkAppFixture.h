#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "foundation/ZQVCustomExtra.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "server/ZQVUserDefaults.h"
#include "support/app/AppEnvironment.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

// The app launched as a signed-in parent, on the homework tab, against the fake service. Replies of
// the unfinished list are chosen per child ("studentUserId").
class HomeworkAppFixture : public ::testing::Test {
 public:
  static sys::Json child(const std::string& id, const std::string& name, bool inClass = true) {
    sys::Json c = test::AppEnvironment::student(id);
    c["realName"] = name;
    if (!inClass) c.erase("classes");
    return c;
  }
  static sys::Json parentWith(const sys::Json& children, const std::string& id = "20001") {
    sys::Json p = test::AppEnvironment::parent(id);
    p["genearChilds"] = children;
    return p;
  }

 protected:
  explicit HomeworkAppFixture(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : app(profile) {}

  // A time `seconds` from the clock's now, as the service writes times.
  static std::string at(double seconds) { return ZQVCustomExtra::nsdateToString(sys::now() + seconds); }
  static sys::Json homework(const std::string& id, const std::string& type, double dueIn, const std::string& name = "") {
    return {{"homeworkId", id},
            {"homeworkName", name.empty() ? "作业" + id : name},
            {"homeworkType", type},
            {"subject", "1"},
            {"endTime", at(dueIn)},
            {"sysTime", at(0)},
            {"releaseTime", at(-86400)},
            {"realName", "张"},
            {"offHomeworkFlag", type == "99" ? "2" : "-1"},
            {"homeworkContent", "线下" + id}};
  }

  // Answers "/001/12/1" from `lists` by child, a child named in `holds` once its gate lets it,
  // as they stand now: the handler runs on the service's threads, so it keeps copies, and a change
  // made later is served once this is called again.
  void serveLists() {
    service().handle("/001/12/1", [lists = lists, holds = holds](const fake::Request& request) {
      const std::string id = request.params.value("studentUserId", "");
      const auto list = lists.find(id);
      if (const auto hold = holds.find(id); hold != holds.end()) hold->second();
      return fake::Reply::result(1, "", list != lists.end() ? list->second : sys::Json::array());
    });
  }

  // Launches and waits out the start page.
  void launch() {
    app.launch();
    app.advance(0.1);
    app.runUntilIdle();
    app.advance(3.0);
    app.runUntilIdle();
  }
  // The app launched with `parent` signed in, on the main screen (the first tab chosen).
  void launchSignedIn(const sys::Json& parent) {
    serveLists();
    service().reply("/04/2", fake::Reply::result(1, "", parent));
    app.storeSignIn(parent);
    ZQVUserDefaults::setIsLogin(true);
    launch();
    tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  }
  void openTab(const sys::Json& parent) {
    launchSignedIn(parent);
    ASSERT_TRUE(tabBar);
    tabBar->selectLearningGardenViewCtrl();
    app.runUntilIdle();
    tab = tabBar->getLearningGardenViewController();
    ASSERT_TRUE(tab);
  }

  std::shared_ptr<ui::ViewController> top() {
    auto navigation = tab ? tab->navigationController() : nullptr;
    return navigation ? navigation->topViewController() : nullptr;
  }
  template <class T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(top());
  }
  // The ids of the homework rows, in order, with "day" for each day row.
  std::vector<std::string> rowIds() const {
    std::vector<std::string> ids;
    for (const auto& row : tab->dataSource()) {
      if (auto* h = std::get_if<HomeWorkPtr>(&row)) ids.push_back((*h)->homeworkId);
      else ids.push_back("day");
    }
    return ids;
  }
  // Back to the main screen holding the tab.
  void popToTab() {
    tab->navigationController()->popToViewController(tabBar, false);
    app.runUntilIdle();
  }
  void screenshot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "homework" / (name + ".png");
    EXPECT_TRUE(app.screenshot(path)) << name;
  }
  fake::FakeService& service() { return app.service; }

  test::AppEnvironment app;
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<ZQVLearningGardenViewController> tab;
  std::map<std::string, sys::Json> lists;
  std::map<std::string, std::function<void()>> holds;  // test::HeldReply::gate()s
};
