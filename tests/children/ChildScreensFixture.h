/*
 * Prepares the state that the children screens' tests share: a signed-in parent, hooks that build
 * the join screen, and a navigation to push screens on. A test calls signIn, pushes a screen, acts
 * on it, calls settle and then reads alerts, pages or the parent's children through the helpers.
 * The login record and the hooks are global, so the constructor sets them and the destructor
 * clears them again.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildrenFixture.h"
#include "accounts/AccountsHooks.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "accounts/ZQVUserInformation.h"
#include "children/screens/ChildrenHooks.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "sys/Text.h"
#include "ui/AlertView.h"

// The children screens' tests: a parent signed in, the screens on a navigation in the window.
namespace {

using sys::Json;

// Builds a child's record as the service sends it. An empty relation leaves the key out
// altogether, which the screens treat as a child whose relation is still to be asked for.
Json child(const std::string& id, const std::string& name, bool inClass, const std::string& relation = "") {
  Json c = {{"userId", id}, {"realName", name}, {"userType", "S"}};
  c["classes"] = inClass ? Json::array({{{"classId", "c" + id}, {"className", "三年级2班"}, {"schoolName", "实验小学"},
                                          {"classCode", "8" + id}}})
                         : Json::array();
  if (!relation.empty()) c["relation"] = relation;
  return c;
}

// The children screens on a navigation inside the window, a parent signed in, and the join screen
// opened the way the app opens it.
class ChildScreens : public ChildrenFixture {
 protected:
  ChildScreens() {
    ZQVRelationInfoDB::create();
    ZQVUserInformation::resetShared();
    ChildrenHooks hooks;
    hooks.addClassScreen = [](int pageType, std::shared_ptr<ZQVUserInfoModel> c) -> std::shared_ptr<ui::ViewController> {
      auto screen = std::make_shared<ZQVAddClassViewController>();
      screen->setPageType(pageType);
      screen->setChildModel(std::move(c));
      return screen;
    };
    setChildrenHooks(std::move(hooks));
    setAccountsHooks({});
    service.reply("/05/0", ok(Json::array()));
  }
  // Alerts and success pages are taken down by hand so that the next test's alertText and
  // successPage can't find them.
  ~ChildScreens() override {
    dismissAlerts();
    for (auto& page : app.findAllOf<ZQVAddChildSucessPageVIew>()) page->removeFromSuperview();
    setChildrenHooks({});
    ZQVUserInformation::resetShared();
  }

  // Gives the same parent to the service and to the login record. A screen that reads the record
  // again through "/04/2" then gets these children back, unless the test scripts another reply.
  void signIn(const Json& children) {
    Json parent = {{"userId", "20001"}, {"userType", "G"}, {"realName", "王芳"}, {"genearChilds", children}};
    service.reply("/04/2", ok(parent));
    ZQVUserInformation::userInformationSucceed(ok(parent));
  }
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    // The first push of a test brings up the host and its navigation; later pushes reuse them.
    if (!navigation) showHost();
    navigation->pushViewController(screen, false);
    app.runUntilIdle();
    return screen;
  }
  template <class T>
  std::shared_ptr<T> topAs() {
    return std::dynamic_pointer_cast<T>(navigation->topViewController());
  }
  void typeInto(ui::TextField& field, const std::string& text) {
    app.tap(field);
    app.type(text);
    app.runUntilIdle();
  }
  // The second in the middle outlasts the delayed replies of these tests, the longest being half a
  // second, and the last run handles what they set off.
  void settle() {
    app.runUntilIdle();
    app.advance(1.0);
    app.runUntilIdle();
  }
  // Gives the newest alert's message, or an empty text when none is up, so comparing with ""
  // checks that no alert was raised.
  static std::string alertText() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? "" : alerts.back()->message();
  }
  static void dismissAlerts() {
    for (auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
  }
  std::shared_ptr<ZQVAddChildSucessPageVIew> successPage() {
    auto pages = app.findAllOf<ZQVAddChildSucessPageVIew>();
    return pages.empty() ? nullptr : pages.back();
  }
  // Reads the ids from the login record in their stored order, so tests can check where a new
  // child was placed. Without a login the list is empty.
  std::vector<std::string> childIds() {
    std::vector<std::string> ids;
    if (auto user = ZQVUserInformation::loginUser()) {
      for (const auto& c : user->genearChilds) ids.push_back(str(c->userId));
    }
    return ids;
  }
  void saveShot(const std::string& name) {
    const auto shot = std::filesystem::current_path() / "screenshots" / "children" / (name + ".png");
    std::filesystem::create_directories(shot.parent_path());
    EXPECT_TRUE(app.screenshot(shot));
  }
};

}  // namespace
